#!/usr/bin/env python3
"""Draws the program icon: an identity card, designed on a 32 x 32 grid in 16 colours.

The drawing is a list of shapes on that grid, so the same picture comes out at any size:
  draw_icon.py MAINICON.png        the 32 x 32 MAINICON picture, a 4-bit palette PNG (Qt's)
  draw_icon.py MAINICON.ico        the same as a 16-colour Windows icon (the Win32 resource)
  draw_icon.py idquery.png 48      another size, smoothed, as an RGBA PNG
  draw_icon.py idquery.svg         scalable
Standard library only. Run it again after changing the drawing:
  python3 ui/icon/draw_icon.py ui/icon/MAINICON.png
  python3 ui/icon/draw_icon.py ui/icon/MAINICON.ico
"""
import struct
import sys
import zlib

# Index 0 is transparent; the palette holds 16 entries.
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (32, 48, 80),     # 1 card outline
    (236, 242, 250),  # 2 card face
    (190, 210, 235),  # 3 card band
    (200, 40, 40),    # 4 emblem red
    (250, 200, 60),   # 5 emblem gold
    (120, 90, 70),    # 6 hair
    (240, 200, 170),  # 7 skin
    (60, 110, 180),   # 8 shirt blue
    (110, 120, 140),  # 9 text lines
    (255, 255, 255),  # 10 photo background
    (160, 170, 190),  # 11 shadow
    (80, 80, 80),     # 12 number digits
    (0, 128, 0),      # 13 check mark green
    (170, 190, 220),  # 14 photo frame
    (20, 20, 20),     # 15 eyes
]
GRID = 32


def rect(x0, y0, x1, y1, colour):
    """The grid cells x0..x1, y0..y1 (inclusive)."""
    return ("rect", colour, (x0, y0, x1 + 1, y1 + 1))


def dot(x, y, colour):
    return rect(x, y, x, y, colour)


def card(x0, y0, x1, y1, colour):
    """The cells x0..x1, y0..y1 without the four corner cells."""
    return ("card", colour, (x0, y0, x1 + 1, y1 + 1))


def disc(cx, cy, radius_squared, colour, clip):
    """The points within the radius of (cx, cy), inside the cells of `clip` (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = clip
    return ("disc", colour, (cx, cy, radius_squared, (x0, y0, x1 + 1, y1 + 1)))


# Later shapes cover earlier ones.
SHAPES = [
    # Card with rounded corners and a drop shadow.
    rect(2, 7, 30, 27, 11),
    card(1, 6, 29, 26, 1),
    rect(2, 7, 28, 25, 2),
    rect(2, 7, 28, 10, 3),
    # Emblem in the band: a red disc with a gold star point.
    disc(26, 9, 3.2, 4, (24, 7, 27, 10)),
    dot(25, 8, 5), dot(26, 8, 5), dot(25, 9, 5),
    # Photo: frame, head, hair, eyes, shoulders.
    rect(4, 12, 12, 23, 14),
    rect(5, 13, 11, 22, 10),
    disc(8.5, 17, 5.5, 7, (5, 13, 11, 22)),
    rect(6, 13, 10, 14, 6),
    dot(6, 15, 6), dot(10, 15, 6),
    dot(7, 16, 15), dot(9, 16, 15),
    rect(5, 20, 11, 22, 8),
    rect(7, 19, 9, 19, 7),
    # Text lines and the number.
    *[rect(15, y, x1, y, 9) for y, x1 in ((13, 26), (15, 23), (17, 26), (19, 21))],
    *[rect(x, 22, x, 23, 12) for x in range(15, 28, 2)],
    # Check mark: the number checks out.
    *[dot(x, y, 13) for x, y in ((22, 19), (23, 20), (24, 19), (25, 18), (26, 17))],
]


def inside(u, v, box):
    x0, y0, x1, y1 = box
    return x0 <= u < x1 and y0 <= v < y1


def covers(shape, u, v):
    kind, _, geometry = shape
    if kind == "rect":
        return inside(u, v, geometry)
    if kind == "card":
        x0, y0, x1, y1 = geometry
        corner = (u < x0 + 1 or u >= x1 - 1) and (v < y0 + 1 or v >= y1 - 1)
        return inside(u, v, geometry) and not corner
    cx, cy, radius_squared, clip = geometry
    return inside(u, v, clip) and (u - cx) ** 2 + (v - cy) ** 2 <= radius_squared


def colour_at(u, v):
    """The palette index at a point of the grid."""
    colour = 0
    for shape in SHAPES:
        if covers(shape, u, v):
            colour = shape[1]
    return colour


def png(width, colour_type, depth, rows, extra_chunks=()):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, width, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + b"".join(chunk(kind, data) for kind, data in extra_chunks)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def grid():
    """The palette index of every cell, sampled at the cell centres, top row first."""
    return [[colour_at(x + 0.5, y + 0.5) for x in range(GRID)] for y in range(GRID)]


def four_bit_rows(px):
    return [bytes((row[x] << 4) | row[x + 1] for x in range(0, GRID, 2)) for row in px]


def palette_png():
    """The grid itself, one cell a pixel."""
    rows = four_bit_rows(grid())
    return png(GRID, 3, 4, rows, ((b"PLTE", b"".join(bytes(c) for c in PALETTE)),
                                  (b"tRNS", b"\x00")))


def ico():
    """One 32 x 32 image, 4 bits per pixel: a bitmap header of twice the height (colours, then the
    transparency mask), the palette, the colour rows and the mask rows, both bottom row first."""
    px = grid()
    colours = b"".join(four_bit_rows(reversed(px)))
    mask_rows = []
    for row in reversed(px):
        bits = 0
        for x in range(GRID):
            bits = (bits << 1) | (1 if row[x] == 0 else 0)
        mask_rows.append(bits.to_bytes(GRID // 8, "big"))  # 4 bytes: rows stay 32-bit aligned
    mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, GRID, 2 * GRID, 1, 4, 0, len(colours) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image = header + palette + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", GRID, GRID, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + image


def smooth_png(size, samples=4):
    """The drawing at `size` pixels, each the average of samples x samples points."""
    rows = []
    step = GRID / size / samples
    for y in range(size):
        row = bytearray()
        for x in range(size):
            red = green = blue = alpha = 0
            for j in range(samples):
                for i in range(samples):
                    colour = colour_at((x * samples + i + 0.5) * step,
                                       (y * samples + j + 0.5) * step)
                    if colour:
                        r, g, b = PALETTE[colour]
                        red, green, blue, alpha = red + r, green + g, blue + b, alpha + 1
            row += bytes((red // alpha, green // alpha, blue // alpha,
                          alpha * 255 // samples ** 2) if alpha else (0, 0, 0, 0))
        rows.append(bytes(row))
    return png(size, 6, 8, rows)


def svg():
    def fill(colour):
        return "#%02x%02x%02x" % PALETTE[colour]

    body = []
    for number, (kind, colour, geometry) in enumerate(SHAPES):
        if kind == "rect":
            x0, y0, x1, y1 = geometry
            body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
                        % (x0, y0, x1 - x0, y1 - y0, fill(colour)))
        elif kind == "card":
            x0, y0, x1, y1 = geometry
            points = [(x0 + 1, y0), (x1 - 1, y0), (x1 - 1, y0 + 1), (x1, y0 + 1),
                      (x1, y1 - 1), (x1 - 1, y1 - 1), (x1 - 1, y1), (x0 + 1, y1),
                      (x0 + 1, y1 - 1), (x0, y1 - 1), (x0, y0 + 1), (x0 + 1, y0 + 1)]
            body.append('<polygon points="%s" fill="%s"/>'
                        % (" ".join("%g,%g" % p for p in points), fill(colour)))
        else:
            cx, cy, radius_squared, (x0, y0, x1, y1) = geometry
            body.append('<clipPath id="clip%d"><rect x="%g" y="%g" width="%g" height="%g"/>'
                        '</clipPath>' % (number, x0, y0, x1 - x0, y1 - y0))
            body.append('<circle cx="%g" cy="%g" r="%.4f" fill="%s" clip-path="url(#clip%d)"/>'
                        % (cx, cy, radius_squared ** 0.5, fill(colour), number))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (GRID, GRID, GRID, GRID) + "\n".join(body) + "\n</svg>\n").encode()


if __name__ == "__main__":
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else GRID
    if out.endswith(".svg"):
        data = svg()
    elif out.endswith(".ico"):
        data = ico()
    else:
        data = palette_png() if size == GRID else smooth_png(size)
    with open(out, "wb") as f:
        f.write(data)

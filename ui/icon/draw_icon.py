#!/usr/bin/env python3
"""Draws the program icon MAINICON: an identity card, 32 x 32 pixels in 16 colours.

Writes a 4-bit palette PNG (the Qt window's) or a 16-colour Windows icon (the Win32 window's
icon resource), chosen by the file's extension, with the standard library only. Run it again
after changing the drawing:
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
SIZE = 32


def draw():
    px = [[0] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    # Card with rounded corners and a drop shadow.
    rect(2, 7, 30, 27, 11)
    rect(1, 6, 29, 26, 1)
    rect(2, 7, 28, 25, 2)
    for x, y in ((1, 6), (29, 6), (1, 26), (29, 26)):
        px[y][x] = 0
    rect(2, 7, 28, 10, 3)
    # Emblem in the band: a red disc with a gold star point.
    for y in range(7, 11):
        for x in range(24, 28):
            if (x - 25.5) ** 2 + (y - 8.5) ** 2 <= 3.2:
                px[y][x] = 4
    px[8][25] = px[8][26] = px[9][25] = 5
    # Photo: frame, head, hair, shoulders.
    rect(4, 12, 12, 23, 14)
    rect(5, 13, 11, 22, 10)
    for y in range(13, 23):
        for x in range(5, 12):
            if (x - 8) ** 2 + (y - 16.5) ** 2 <= 5.5:
                px[y][x] = 7
    rect(6, 13, 10, 14, 6)
    px[15][5 + 1] = px[15][11 - 1] = 6
    px[16][7] = px[16][9] = 15
    rect(5, 20, 11, 22, 8)
    rect(7, 19, 9, 19, 7)
    # Text lines and the number.
    for y, x1 in ((13, 26), (15, 23), (17, 26), (19, 21)):
        rect(15, y, x1, y, 9)
    for x in range(15, 28, 2):
        rect(x, 22, x, 23, 12)
    # Check mark: the number checks out.
    for x, y in ((22, 19), (23, 20), (24, 19), (25, 18), (26, 17)):
        px[y][x] = 13
    return px


def png(px):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(
        b"\x00" + bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2)) for row in px)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", b"\x00")
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(px):
    """One 32 x 32 image, 4 bits per pixel: a bitmap header of twice the height (colours, then the
    transparency mask), the palette, the colour rows and the mask rows, both bottom row first."""
    colours = b"".join(
        bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2)) for row in reversed(px))
    mask_rows = []
    for row in reversed(px):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] == 0 else 0)
        mask_rows.append(bits.to_bytes(SIZE // 8, "big"))  # 4 bytes: rows stay 32-bit aligned
    mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(colours) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image = header + palette + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + image


if __name__ == "__main__":
    path = sys.argv[1]
    with open(path, "wb") as out:
        out.write(ico(draw()) if path.endswith(".ico") else png(draw()))

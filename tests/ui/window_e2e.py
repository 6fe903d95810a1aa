#!/usr/bin/env python3
"""End-to-end test of the real idquery binary on a private X server (Xvfb, no window manager):
find the window by its caption, type a 15-character number into the edit box, press the query
button, save a screenshot, check the result colours, close the window and check exit code 0.
The Windows program runs under wine, on the X server that the wine prefix's services use.

Usage: window_e2e.py IDQUERY ARTIFACT_DIR
       window_e2e.py IDQUERY.EXE ARTIFACT_DIR --wine RUNNER [--dpi N]
"""
import argparse
import ctypes
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xvfb  # noqa: E402
import xwd  # noqa: E402

CAPTION = "身份证信息查询软件"
WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, WINDOW_HEIGHT = 304, 154, 220, 166
TIMEOUT = 20.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True, timeout=TIMEOUT).stdout


def screenshot(env):
    """The whole screen. xwd walks the screen's windows, so one that goes away meanwhile (a
    tooltip) fails it with an X error: it is asked again until the timeout."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True,
                              timeout=TIMEOUT)
        if dump.returncode == 0:
            return xwd.read_xwd(dump.stdout)
        if time.monotonic() > deadline:
            fail("xwd failed: " + dump.stderr.decode(errors="replace").strip())
        time.sleep(0.05)


def has_colour(image, box, wanted, tolerance=0):
    """Whether the box (left, top, width, height, on the screen) holds the colour, exactly by
    default: text is anti-aliased, but the cores of its strokes keep the colour the window
    sets, and a few such pixels are enough."""
    left, top, width, height = box
    hits = sum(all(abs(a - b) <= tolerance for a, b in zip(image.pixel(x, y), wanted))
               for y in range(top, top + height) for x in range(left, left + width))
    return hits >= 3


def close_window(display, window):
    """Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot open " + display)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("artifacts")
    parser.add_argument("--wine", metavar="RUNNER",
                        help="run the Windows program with RUNNER, on the X server of DISPLAY")
    parser.add_argument("--dpi", type=int, default=96,
                        help="the resolution the wine prefix is set to; design values scale")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)

    def scaled(value):
        return (value * args.dpi + 48) // 96

    if args.wine:
        # wine's background services keep the display they started on: use theirs.
        server, display = None, os.environ["DISPLAY"]
        command = [args.wine, args.program]
    else:
        server, display = xvfb.start()
        command = [args.program]
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    app = None
    try:
        app = subprocess.Popen(command, env=env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", CAPTION],
                               env=env, capture_output=True, text=True, timeout=TIMEOUT)
        if found.returncode != 0 or not found.stdout.split():
            fail("no window with the caption " + CAPTION)
        window = int(found.stdout.split()[0])
        geometry = xdotool(env, "getwindowgeometry", str(window))
        position = re.search(r"Position: (\d+),(\d+)", geometry)
        size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
        left, top = int(position.group(1)), int(position.group(2))
        width, height = int(size.group(1)), int(size.group(2))
        client_width, client_height = scaled(WINDOW_WIDTH), scaled(WINDOW_HEIGHT)
        # Without a window manager Qt maps the client area alone; wine draws its own frame
        # around it, with the caption on top, so the client area lies inside.
        border = (width - client_width) // 2
        caption = height - client_height - border
        if (left, top) != (scaled(WINDOW_LEFT), scaled(WINDOW_TOP)) or border < 0 or \
                caption < border or (not args.wine and (border, caption) != (0, 0)):
            fail("window not at its designed place and size: " + geometry)
        client_left, client_top = left + border, top + caption

        def click(x, y):
            xdotool(env, "mousemove", "--window", str(window), str(border + scaled(x)),
                    str(caption + scaled(y)), "click", "1")

        def has(box, colour, tolerance=0):
            x, y, w, h = (scaled(v) for v in box)
            return has_colour(image, (client_left + x, client_top + y, w, h), colour, tolerance)

        def save(name):
            image.crop(left, top, width, height).save_png(os.path.join(args.artifacts, name))

        def await_screen(shows, failed, message):
            """Takes screenshots until one shows what is awaited; on a timeout saves the last
            as `failed` and fails with `message`."""
            nonlocal image
            deadline = time.monotonic() + TIMEOUT
            while True:
                image = screenshot(env)
                if shows():
                    return
                if time.monotonic() > deadline:
                    save(failed)
                    fail(message())

        image = None

        # No window manager: the edit box gets the keyboard by a click, not by activation.
        click(70, 37)
        xdotool(env, "key", "ctrl+a")
        xdotool(env, "type", "110101991301001")
        click(184, 37)

        # Wait until the check result shows green and the personal data blue.
        def green():
            return has((179, 4, 40, 16), (0, 128, 0))

        def blue():
            return all(has(box, (0, 0, 255)) for box in ((50, 70, 30, 14), (73, 86, 100, 14),
                                                         (82, 102, 50, 14), (29, 118, 100, 14)))

        await_screen(lambda: green() and blue(), "window-failed.png",
                     lambda: "results not shown (green %s, blue %s)" % (green(), blue()))
        image.save_png(os.path.join(args.artifacts, "screen.png"))
        save("window.png")
        # The notice is in the window-text colour, which the toolkit's palette chooses.
        if not has((3, 6, 70, 16), (0, 0, 0), tolerance=60):
            fail("no upgrade notice in Label3")

        # A county name too long for the group box is cut at its edge, and shows whole in a
        # tooltip while the mouse rests on it: the screenshot keeps it.
        click(70, 37)
        xdotool(env, "key", "ctrl+a")
        xdotool(env, "type", "532530198010241981")
        click(184, 37)
        # Blue up to the group box's right edge, inside its frame.
        await_screen(lambda: has((200, 118, 15, 14), (0, 0, 255)), "long-locality-failed.png",
                     lambda: "the long locality does not reach the group box's edge")
        before = image
        below = (client_left, client_top + scaled(135), min(scaled(400), image.width - client_left),
                 min(scaled(60), image.height - client_top - scaled(135)))
        xdotool(env, "mousemove", "--window", str(window), str(border + scaled(60)),
                str(caption + scaled(124)))
        x, y, w, h = below
        await_screen(lambda: any(image.pixel(i, j) != before.pixel(i, j)
                                 for j in range(y, y + h, 2) for i in range(x, x + w, 2)),
                     "tooltip-failed.png", lambda: "no tooltip under the cut locality")
        # Let the tooltip finish drawing, then keep it with the window.
        time.sleep(0.5)
        image = screenshot(env)
        image.crop(left, top, min(scaled(400), image.width - left),
                   min(height + scaled(60), image.height - top)).save_png(
            os.path.join(args.artifacts, "tooltip.png"))

        if args.wine:
            # wine closes the focused window on alt+F4 as Windows does.
            xdotool(env, "key", "alt+F4")
        else:
            close_window(display, window)
        code = app.wait(timeout=TIMEOUT)
        app = None
        if code != 0:
            fail("exit code %d after closing the window" % code)
        print("window test passed; screenshot in " + os.path.join(args.artifacts, "window.png"))
    finally:
        if app is not None:
            app.kill()
            app.wait()
        if server is not None:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()

"""A private X server (Xvfb, no window manager) for the window tests."""
import os
import subprocess
import sys


def start(size="800x600x24"):
    """Starts Xvfb on a free display; returns the server process and the display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()  # blocks until the server is ready
    if not number:
        server.kill()
        print("FAIL: Xvfb did not start", file=sys.stderr)
        sys.exit(1)
    return server, ":" + number

#!/usr/bin/env python3
"""The real idquery binary without a display it can open: one line on standard error and exit
status 1, where Qt's platform plugin would abort the process; Qt failing for another reason on a
display that opens is left to say so itself; --help and --version answered all the same, on
standard output with status 0.

Usage: no_display.py IDQUERY VERSION
"""
import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xvfb  # noqa: E402


def unused_display():
    number = 4711
    while os.path.exists("/tmp/.X11-unix/X%d" % number):
        number += 1
    return ":%d" % number


def main():
    program = sys.argv[1]
    base = {name: value for name, value in os.environ.items()
            if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    display = unused_display()
    cases = [("no DISPLAY", base, "(DISPLAY is not set)"),
             ("unreachable DISPLAY", dict(base, DISPLAY=display), '"%s"' % display)]
    failed = False
    for name, env, named in cases:
        run = subprocess.run([program], env=env, capture_output=True, text=True, timeout=30)
        wanted = "idquery: cannot open the display %s\n" % named
        if run.returncode != 1 or run.stderr != wanted or run.stdout:
            print("FAIL (%s): status %d, stderr %r, stdout %r; wanted status 1, stderr %r"
                  % (name, run.returncode, run.stderr, run.stdout, wanted), file=sys.stderr)
            failed = True
    if shutil.which("Xvfb"):
        server, display = xvfb.start()
        try:
            run = subprocess.run([program], env=dict(base, DISPLAY=display,
                                                     QT_QPA_PLATFORM="xcb-not-installed"),
                                 capture_output=True, text=True, timeout=30)
        finally:
            server.terminate()
            server.wait()
        if (run.returncode != -signal.SIGABRT or "cannot open the display" in run.stderr
                or '"xcb-not-installed"' not in run.stderr):
            print("FAIL (missing platform plugin): status %d, stderr %r; wanted Qt's own message"
                  " and its abort" % (run.returncode, run.stderr), file=sys.stderr)
            failed = True
    else:
        print("Xvfb missing: Qt's failure on a display that opens is not tested")
    answers = [("--help", "Usage: idquery [--help | --version]\n"),
               ("--version", "idquery %s\n" % sys.argv[2])]
    for option, opening in answers:
        run = subprocess.run([program, option], env=base, capture_output=True, text=True,
                             timeout=30)
        if run.returncode != 0 or not run.stdout.startswith(opening) or run.stderr:
            print("FAIL (%s): status %d, stdout %r, stderr %r; wanted status 0, stdout from %r"
                  % (option, run.returncode, run.stdout, run.stderr, opening), file=sys.stderr)
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

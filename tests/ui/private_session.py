"""A session bus of the test's own, whose accessibility bus is its own too.

The accessibility bus launcher puts its socket in XDG_RUNTIME_DIR, or else in ~/.cache/at-spi/,
where every other session without one (another test run on the machine) puts its own: a second
launcher takes the path over, and the window and the test then meet on different buses. A
private runtime folder keeps them apart.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def enter():
    """Runs this script again under dbus-run-session with a runtime folder of its own, and exits
    with its status; returns at once inside such a session."""
    if os.environ.get("IDQUERY_PRIVATE_SESSION") == "1":
        return
    runtime = tempfile.mkdtemp(prefix="idquery-session-")
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, IDQUERY_PRIVATE_SESSION="1")
        status = subprocess.run(["dbus-run-session", "--", sys.executable, "-B"] + sys.argv,
                                env=env).returncode
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(status)

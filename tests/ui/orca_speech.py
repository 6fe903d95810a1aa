#!/usr/bin/env python3
"""What a blind clerk hears: the real idquery window and the real Orca screen reader on a private
X server and session bus. A query made from the keyboard must be spoken with its results, the
two places named apart, and again when it is made again; after another number is typed without a query, tabbing onto the button
must say nothing of the old results. Orca's speech goes to no synthesizer (speech-dispatcher
hangs without a sound device); its debug log still holds every "SPEECH OUTPUT".

Usage: orca_speech.py IDQUERY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_session  # noqa: E402
import xvfb  # noqa: E402

private_session.enter()

TIMEOUT = 60.0
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class Speech:
    """The lines Orca spoke, from its debug log, read on as it grows."""

    def __init__(self, log):
        self.log = log
        self.spoken = []

    def _read(self):
        if not os.path.exists(self.log):
            return
        with open(self.log, encoding="utf-8", errors="replace") as lines:
            self.spoken = [line.split("SPEECH OUTPUT: ", 1)[1].strip()
                           for line in lines if "SPEECH OUTPUT: " in line]

    def mark(self):
        self._read()
        return len(self.spoken)

    def await_line(self, since, wanted, what):
        """The first line spoken after `since` that holds every text of `wanted`."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self._read()
            for line in self.spoken[since:]:
                if all(text in line for text in wanted):
                    return line
            time.sleep(0.1)
        fail("Orca did not say %s; it said %r" % (what, self.spoken[since:]))


def main():
    idquery = sys.argv[1]
    work = tempfile.mkdtemp(prefix="idquery-orca-")
    server, display = xvfb.start()
    env = dict(os.environ, DISPLAY=display)
    # A speech server factory that does not exist: Orca then speaks to its log alone.
    prefs = os.path.join(work, "prefs")
    os.makedirs(prefs)
    with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
        json.dump({"general": {"speechServerFactory": "idquery_test_no_speech",
                               "speechFactoryModules": []},
                   "profiles": {"default": {"profile": ["Default", "default"],
                                            "pronunciations": {}, "keybindings": {}}},
                   "pronunciations": {}, "keybindings": {}}, settings)
    log = os.path.join(work, "orca.log")
    speech = Speech(log)
    orca = subprocess.Popen([sys.executable, "-B", os.path.join(HERE, "orca_launcher.py"), log,
                             prefs], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = None
    try:
        speech.await_line(0, ["Screen reader on"], "that it is on")
        app = subprocess.Popen([idquery], env=dict(env, QT_QPA_PLATFORM="xcb",
                                                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

        def xdotool(*args):
            subprocess.run(["xdotool"] + list(args), env=env, check=True, timeout=TIMEOUT)

        window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "身份证信息查询软件"],
            env=env, capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
        start = speech.mark()
        xdotool("windowfocus", window)
        speech.await_line(start, ["身份证号码"], "the number box")

        # Type a number, tab onto the button and press it: the results are spoken.
        xdotool("key", "ctrl+a")
        xdotool("type", "110101199003074514")
        start = speech.mark()
        xdotool("key", "Tab")
        speech.await_line(start, ["查询"], "the button")
        start = speech.mark()
        xdotool("key", "space")
        said = speech.await_line(start, ["校验情况: 成功", "1990年03月07日"], "the results")
        for place in ["户口所在地(省份): 北京市", "户口所在地(城市): (市辖区)东城区"]:
            if place not in said:
                fail("the results %r do not name %r" % (said, place))
        # The same query again is said again.
        start = speech.mark()
        xdotool("key", "space")
        speech.await_line(start, ["校验情况: 成功", "1990年03月07日"], "the results again")

        # Another number, not queried: the button brings back nothing of the old results, and
        # the next query speaks the new ones.
        xdotool("key", "shift+Tab")
        xdotool("key", "ctrl+a")
        xdotool("type", "622927198512063780")
        start = speech.mark()
        xdotool("key", "Tab")
        speech.await_line(start, ["查询"], "the button again")
        xdotool("key", "space")
        speech.await_line(start, ["校验情况:", "1985年12月06日"], "the second number's results")
        stale = [line for line in speech.spoken[start:]
                 if "1990年03月07日" in line or "成功" in line and "1985" not in line]
        if stale:
            fail("after another number was typed, Orca said the old results: %r" % stale)
    finally:
        if app is not None:
            app.terminate()
            app.wait(timeout=TIMEOUT)
        orca.terminate()
        try:
            orca.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            orca.kill()
            orca.wait()
        server.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("orca: the query's results spoken, places named apart, nothing stale")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""What a screen reader gets from the real idquery window on Linux: the accessibility tree over
AT-SPI, on a private X server and a private session bus (private_session.py). Checks the
roles and names of the controls, presses the query button through its accessible action, and
checks the names and the announcement that the results give. Then pastes a spreadsheet's
cell, number and line break, with the middle button from the X selection (xclip, xdotool).

Usage: accessible_tree.py IDQUERY
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_session  # noqa: E402
import xvfb  # noqa: E402

private_session.enter()

import pyatspi  # noqa: E402

TIMEOUT = 20.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_application(process):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if process.poll() is not None:
            fail("idquery ended with status %d" % process.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == process.pid and app.childCount > 0:
                return app
        time.sleep(0.1)
    fail("idquery did not show on the accessibility bus")


def controls(node):
    """(role, name, description) of every object below node, in tree order."""
    found = []
    for child in node:
        if child is None:
            continue
        found.append((child.getRoleName(), child.name, child.description, child))
        found.extend(controls(child))
    return found


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def wait_for(condition, message):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            fail(message())
        time.sleep(0.05)


def named(tree, role, name):
    return [c for c in tree if c[0] == role and c[1] == name]


def main():
    idquery = sys.argv[1]
    server, display = xvfb.start()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    app = subprocess.Popen([idquery], env=env)
    try:
        tree = controls(find_application(app))
        expected = [("text", "身份证号码"), ("push button", "查询"), ("label", "校验情况: 情况"),
                    ("label", "性别: 性别"), ("label", "出生日期: 日期"),
                    ("label", "户口所在地(省份): 省份"), ("label", "户口所在地(城市): 城市")]
        for role, name in expected:
            if not named(tree, role, name):
                fail("no %s named %r in %r" % (role, name, [(c[0], c[1]) for c in tree]))

        button = named(tree, "push button", "查询")[0][3]
        actions = button.queryAction()
        press = [i for i in range(actions.nActions) if actions.getName(i) in ("Press", "press")]
        if not press:
            fail("the button has no press action")
        actions.doAction(press[0])
        # The start text: the check fails, and the place labels are left empty. The results are
        # announced, and the button keeps no description of them.
        want = "校验情况: 失败，性别: 女，出生日期: 份证年号月码日，户口所在地(省份):，户口所在地(城市):"
        wait_for(lambda: named(controls(find_application(app)), "filler", want),
                 lambda: "no announcement %r in %r" % (want, [(c[0], c[1]) for c in
                                                               controls(find_application(app))]))
        if button.description:
            fail("the button's description is %r" % button.description)
        tree = controls(find_application(app))
        labels = [c[1] for c in tree if c[0] == "label"]
        if "身份证信息" in labels:
            fail("a label is named after the group box: %r" % labels)
        # The caption itself, and the two place labels beside it.
        if not named(tree, "label", "户口所在地(省份):") or not named(tree, "label", "户口所在地(城市):"):
            fail("the empty place labels are not named after their caption: %r" % labels)

        # The middle button pastes the X selection up to its first line break.
        edit = named(tree, "text", "身份证号码")[0][3]
        edit.queryEditableText().setTextContents("")
        selection = subprocess.Popen(["xclip", "-quiet", "-selection", "primary"], env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        try:
            cell = b"110101991301001\r\n"
            selection.stdin.write(cell)
            selection.stdin.close()
            wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "primary"], env=env,
                                            capture_output=True, timeout=TIMEOUT).stdout == cell,
                     lambda: "xclip does not hold the selection")
            x, y, width, height = edit.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            subprocess.run(["xdotool", "mousemove", str(x + 5), str(y + height // 2), "click",
                            "2"], env=env, check=True, timeout=TIMEOUT)
            wait_for(lambda: text_of(edit) == "110101991301001",
                     lambda: "the edit box holds %r after the middle click" % text_of(edit))
        finally:
            selection.kill()
            selection.wait()
        actions.doAction(press[0])
        upgraded = "升为18位为: 110101199913010018，校验情况: 成功"
        wait_for(lambda: [c for c in controls(find_application(app))
                          if c[0] == "filler" and c[1].startswith(upgraded)],
                 lambda: "after the paste no announcement starts with %r" % upgraded)
    finally:
        app.terminate()
        app.wait(timeout=TIMEOUT)
        server.kill()
    print("accessible tree: names, roles and the button's description as expected")


if __name__ == "__main__":
    main()

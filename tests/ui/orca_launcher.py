"""Runs Debian's Orca 43 for a test: its debug log line-buffered, so that the test reads each
line as it is spoken, and without looking for another Orca of the user, which a test running
beside this one would be (Orca would refuse to start).

Usage: orca_launcher.py LOG PREFS_DIR
"""
import builtins
import runpy
import sys

log, prefs = sys.argv[1], sys.argv[2]
system_open = builtins.open


def open_log_line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return system_open(file, mode, buffering=1, encoding="utf-8")
    return system_open(file, mode, *args, **kwargs)


builtins.open = open_log_line_buffered
orca = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
orca["main"].__globals__["otherOrcas"] = lambda: []
sys.argv = ["orca", "--debug-file", log, "--user-prefs", prefs]
sys.exit(orca["main"]())

#!/usr/bin/env bash
# The window start-up benchmark: the window and a bare Qt window with one label (bench/BareWindow.cpp)
# under one Xvfb, started in turn, each measured from just before it is spawned to the line
# "first-paint-ms N" that it writes at the first paint of its top-level window (with
# IDQUERY_REPORT_FIRST_PAINT=quit it then quits); peak memory is the process's maximum resident
# size from wait4. Medians of RUNS runs (default 15) of each, after one warm-up run of each, with
# their quartiles and those of the ratio of each round's pair. The bare window also runs with a
# Chinese label, the goal's baseline: it carries the cost of drawing Chinese at all.
# Expects build-bench to hold both programs (bench/run.sh builds them).
set -euo pipefail
cd "$(dirname "$0")/.."

exec python3 - build-bench/ui/idquery build-bench/bench/bare_window "${RUNS:-15}" <<'PYTHON'
import os, statistics, subprocess, sys, time

window, bare, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

# Xvfb writes its display number to the descriptor it is given once it accepts clients.
readDisplay, writeDisplay = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writeDisplay), "-screen", "0", "1024x768x24",
                         "-nolisten", "tcp"], pass_fds=[writeDisplay], stderr=subprocess.DEVNULL)
os.close(writeDisplay)
with os.fdopen(readDisplay) as displayPipe:
    display = displayPipe.readline().strip()
if not display:
    sys.exit("Xvfb did not start")

environment = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                   IDQUERY_REPORT_FIRST_PAINT="quit")


programs = {"idquery": [window], "bare Qt window, one QLabel": [bare],
            "bare Qt window, Chinese QLabel": [bare, "chinese"]}


def measure(command):
    """One start: (ms from spawn to the first-paint line, peak resident KB)."""
    start = time.perf_counter_ns()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    painted = None
    for line in process.stderr:
        if line.startswith(b"first-paint-ms "):
            painted = time.perf_counter_ns()
            break
    process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if painted is None or process.returncode != 0:
        sys.exit(f"{command}: no first paint reported (exit status {process.returncode})")
    return (painted - start) / 1e6, usage.ru_maxrss


try:
    for command in programs.values():  # warm the page cache and fontconfig's
        measure(command)
    samples = {name: [] for name in programs}
    for _ in range(runs):  # interleaved, so that a busy spell weighs on all alike
        for name, command in programs.items():
            samples[name].append(measure(command))
finally:
    xvfb.terminate()
    xvfb.wait()

medians = {name: (statistics.median(s[0] for s in runs_),
                  statistics.median(s[1] for s in runs_) / 1024)
           for name, runs_ in samples.items()}
quartiles = {name: statistics.quantiles([s[0] for s in runs_], n=4)
             for name, runs_ in samples.items()}
print(f"{'window start-up, median of ' + str(runs):34} {'first paint ms':>15} {'quartiles ms':>15} "
      f"{'peak memory MB':>15}")
for name, (ms, mb) in medians.items():
    q1, _, q3 = quartiles[name]
    print(f"{name:34} {ms:15.1f} {f'{q1:.1f} to {q3:.1f}':>15} {mb:15.1f}")
for name, label in (("bare Qt window, one QLabel", "ratio to one QLabel"),
                    ("bare Qt window, Chinese QLabel", "ratio to the Chinese QLabel")):
    print(f"{label:34} {medians['idquery'][0] / medians[name][0]:15.2f} {'':15} "
          f"{medians['idquery'][1] / medians[name][1]:15.2f}")
# The spread of the goal's ratio: the window against the Chinese label of the same round.
pairs = [window[0] / chinese[0] for window, chinese in
         zip(samples["idquery"], samples["bare Qt window, Chinese QLabel"])]
q1, pairMedian, q3 = statistics.quantiles(pairs, n=4)
print(f"{'ratio of each pair, quartiles':34} {pairMedian:15.2f} {f'{q1:.2f} to {q3:.2f}':>15}")
ratio = medians['idquery'][0] / medians["bare Qt window, Chinese QLabel"][0]
print(f"goal: first paint / the Chinese QLabel's {ratio:.2f}, goal 1.15: "
      f"{'met' if ratio <= 1.15 else 'not met'}")
PYTHON

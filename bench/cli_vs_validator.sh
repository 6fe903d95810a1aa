#!/usr/bin/env bash
# idquery-cli --jobs 1 against npm id-validator (bench/js/validator_lines.mjs), each a whole
# process on the million numbers of the batch benchmark, pinned to the first core this script may
# use: the median of three wall times of each, taken in turn, and their ratio beside its goal.
# Expects build-bench/cli/idquery-cli, build-bench/numbers.txt and bench/js/node_modules
# (bench/run.sh makes them: batch.sh and js/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
exec python3 - "$core" <<'PYTHON'
import statistics, subprocess, sys, time

core = sys.argv[1]
commands = {
    "idquery-cli --jobs 1 (TSV)": ["build-bench/cli/idquery-cli", "--jobs", "1", "build-bench/numbers.txt"],
    "id-validator isValid + getInfo": ["node", "bench/js/validator_lines.mjs", "build-bench/numbers.txt"],
}
times = {name: [] for name in commands}
for _ in range(3):
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(["taskset", "-c", core] + command, stdout=subprocess.DEVNULL, check=True)
        times[name].append(time.perf_counter() - start)
medians = {name: statistics.median(values) for name, values in times.items()}
for name, seconds in medians.items():
    print(f"{name:40} {seconds:8.2f} s on 1,000,000 numbers")
ratio = medians["idquery-cli --jobs 1 (TSV)"] / medians["id-validator isValid + getInfo"]
print(f"goal: idquery-cli's wall time / id-validator's {ratio:.3f}, goal 0.035: "
      f"{'met' if ratio <= 0.035 else 'not met'}")
PYTHON

#!/usr/bin/env bash
# The batch benchmark: idquery-cli on 1,000,000 numbers, whole process, in TSV and JSON, with 1,
# 2 and 4 jobs and one per core: median of three runs of lines per second and peak memory. The
# cores are those this script may run on (e.g. taskset -c 8-14 bench/run.sh); a run of N jobs is
# pinned to the first N of them, or to all when they are fewer. Then the start-up: the median of
# 21 runs on a one-line input.
# Expects build-bench to hold idquery-cli (bench/run.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build-bench/cli/idquery-cli
numbers=build-bench/numbers.txt
lines=1000000
[[ -s $numbers ]] || python3 bench/make_numbers.py "$cli" "$numbers" --lines "$lines"
mapfile -t cores < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')

printf '%-28s %14s %16s\n' "batch run" "lines/s" "peak memory MB"
for format in tsv json; do
  for jobs in $(printf '%s\n' 1 2 4 "${#cores[@]}" | sort -nu); do
    pinned=$(IFS=,; echo "${cores[*]:0:$jobs}")
    runs=()
    for _ in 1 2 3; do
      runs+=("$(/usr/bin/time -f '%e %M' taskset -c "$pinned" "$cli" --format "$format" \
        --jobs "$jobs" "$numbers" 2>&1 >/dev/null | tail -1)")
    done
    # The median run by elapsed time.
    median=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
    read -r seconds peakKb <<<"$median"
    awk -v f="$format" -v j="$jobs" -v c="$(echo "$pinned" | tr ',' ' ' | wc -w)" -v s="$seconds" \
      -v k="$peakKb" -v n="$lines" \
      'BEGIN { printf "%-28s %14.0f %16.1f\n", f " --jobs " j " on " c " cores", (s > 0 ? n / s : 0), k / 1024 }'
  done
done

# The goals of one core: lines per second of --jobs 1, in TSV and in JSON.
for format in tsv json; do
  goal=$([[ $format == tsv ]] && echo 6000000 || echo 5000000)
  runs=()
  for _ in 1 2 3; do
    runs+=("$(/usr/bin/time -f '%e' taskset -c "${cores[0]}" "$cli" --format "$format" --jobs 1 \
      "$numbers" 2>&1 >/dev/null | tail -1)")
  done
  seconds=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
  awk -v f="$format" -v s="$seconds" -v n="$lines" -v g="$goal" 'BEGIN {
    rate = (s > 0 ? n / s : 0)
    printf "%-40s %10.2f M lines/s, goal %.0f M: %.2f of it, %s\n", "goal: " f " --jobs 1 on 1 core",
      rate / 1e6, g / 1e6, rate / g, (rate >= g ? "met" : "not met") }'
done

python3 - "$cli" <<'PYTHON'
import statistics, subprocess, sys, time

times = []
for _ in range(21):
    start = time.perf_counter()
    subprocess.run([sys.argv[1], "--jobs", "1"], input=b"110101199001010017\n",
                   stdout=subprocess.DEVNULL, check=True)
    times.append(time.perf_counter() - start)
print(f"{'start-up, one line':28} {statistics.median(times) * 1000:11.2f} ms")
PYTHON

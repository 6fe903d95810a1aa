#!/usr/bin/env bash
# The batch benchmark: idquery-cli on 1,000,000 numbers, whole process, in TSV and JSON, on one
# thread and on every core: median of three runs of lines per second and peak memory.
# Expects build-bench to hold idquery-cli (bench/run.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build-bench/cli/idquery-cli
numbers=build-bench/numbers.txt
lines=1000000
[[ -s $numbers ]] || python3 bench/make_numbers.py "$cli" "$numbers" --lines "$lines"
cores=$(nproc)

printf '%-28s %14s %16s\n' "batch run" "lines/s" "peak memory MB"
for format in tsv json; do
  for jobs in 1 "$cores"; do
    runs=()
    for _ in 1 2 3; do
      runs+=("$(/usr/bin/time -f '%e %M' "$cli" --format "$format" --jobs "$jobs" "$numbers" \
        2>&1 >/dev/null | tail -1)")
    done
    # The median run by elapsed time.
    median=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
    read -r seconds peakKb <<<"$median"
    awk -v f="$format" -v j="$jobs" -v s="$seconds" -v k="$peakKb" -v n="$lines" \
      'BEGIN { printf "%-28s %14.0f %16.1f\n", f " --jobs " j, (s > 0 ? n / s : 0), k / 1024 }'
  done
done

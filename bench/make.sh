#!/usr/bin/env bash
# idquery-cli --make 10000000 into a file, on one core: the median of three runs, in numbers a
# second, with the peak resident memory.
# Usage: bench/make.sh [IDQUERY_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build-bench/cli/idquery-cli}
count=10000000
mkdir -p build-bench
core=$(/usr/bin/python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
runs=()
for _ in 1 2 3; do
  runs+=("$( { /usr/bin/time -f "%e %M" taskset -c "$core" "$cli" --make "$count" --seed 1 \
    >build-bench/made.txt; } 2>&1 | tail -1)")
done
echo "idquery-cli --make $count, on core $core"
printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p |
  awk -v count="$count" '{printf "%.2f s, %.0f numbers/s, %d KB peak\n", $1, count / $1, $2}'

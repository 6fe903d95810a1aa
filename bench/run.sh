#!/usr/bin/env bash
# Builds the benchmarks in build-bench and runs them: the query (its table of medians), the
# batch tool, made numbers, finding and masking, the window's start-up and the Python module's
# goals; each goal is printed with its ratio beside it. Run it pinned to quiet cores on a shared
# machine, e.g. taskset -c 8-14 bench/run.sh: the query runs on the first of them.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_BUILD_BENCH=ON \
  -DIDQUERY_BUILD_TESTS=OFF -DIDQUERY_BUILD_GUI=ON >/dev/null
cmake --build build-bench --target query_bench idquery-cli idquery bare_window

results=build-bench/query_bench.json
# Repetitions of the four are interleaved, so that a busy spell of the machine weighs on all alike;
# they run on the first core this script may use.
first_core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
taskset -c "$first_core" build-bench/bench/query_bench --benchmark_out="$results" \
  --benchmark_out_format=json --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true
echo
python3 bench/table.py "$results"
echo
bench/batch.sh
echo
bench/make.sh
echo
bench/find.sh
echo
bench/window.sh
echo
bench/js/run.sh
echo
bench/cli_vs_validator.sh
echo
bench/python.sh --only goals
echo
echo "machine: $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

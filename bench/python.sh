#!/usr/bin/env bash
# The Python benchmark: the module on the million numbers of the batch benchmark, beside
# python-stdnum, over threads, and Dask on ten million. Builds the module in build-bench, then runs
# python_bench.py with Debian's Python on the cores this script may use (e.g.
# taskset -c 8-14 bench/python.sh); extra arguments go to python_bench.py.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_BUILD_BENCH=ON \
  -DIDQUERY_BUILD_TESTS=OFF -DIDQUERY_BUILD_PYTHON=ON >/dev/null
cmake --build build-bench --target idquery_python idquery-cli
numbers=build-bench/numbers.txt
[[ -s $numbers ]] || /usr/bin/python3 bench/make_numbers.py build-bench/cli/idquery-cli "$numbers"
PYTHONPATH=build-bench/python /usr/bin/python3 bench/python_bench.py "$numbers" "$@"

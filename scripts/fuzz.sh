#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded time
# (default 60 s each, all at once), starting from the committed seeds in fuzz/corpus/<target>/.
# Fails on any finding: a crash, a broken property, a leak, a hang or undefined behaviour; the
# input that caused it is left in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DIDQUERY_WERROR=ON \
  -DIDQUERY_BUILD_FUZZ=ON -DIDQUERY_BUILD_GUI=OFF -DIDQUERY_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"

targets=()
for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done

pids=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder, so the committed seeds stay as they are.
  work=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  mkdir -p "$work" "$findings"
  build-fuzz/fuzz/"$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
    -timeout=10 -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
total=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$target.log")
    total=$((total + ${runs:-0}))
    echo "fuzz $target: ${runs:-?} runs, no finding"
  else
    failed=1
    echo "fuzz $target: FINDING, see build-fuzz/$target.log and build-fuzz/findings/$target/" >&2
    tail -n 40 "build-fuzz/$target.log" >&2
  fi
done
echo "fuzz: $total runs in all"
exit "$failed"

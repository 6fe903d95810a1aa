#!/usr/bin/env bash
# Runs idquery-cli (on a small file, in every format, on one thread and on several, and on its
# error paths) and the window's tests under Valgrind's memcheck: any definite leak or memory error
# fails. Allocations that Qt and fontconfig keep for the life of the process are suppressed in
# tests/valgrind.supp. Uses the build in BUILD_DIR (default: build), building what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '110101209901010017\n110101991301001\r\n\n输入身份证号码\na,b"c\\d\te\n900004199001010011' \
  >"$work/numbers.txt"
printf '\xff\n1\n' >"$work/broken.txt"

failed=0
# check NAME EXPECTED_STATUS COMMAND...: runs COMMAND under memcheck and compares its exit status;
# its standard output goes to $STDOUT when that is set.
check() {
  local name=$1 expected=$2
  shift 2
  local status=0
  valgrind --quiet --num-callers=40 --leak-check=full --errors-for-leak-kinds=definite \
    --error-exitcode=99 --suppressions=tests/valgrind.supp --log-file="$work/$name.log" "$@" \
    >"${STDOUT:-$work/$name.out}" 2>"$work/$name.err" || status=$?
  if [[ $status -eq $expected ]]; then
    echo "leakcheck $name: clean"
  else
    failed=1
    echo "leakcheck $name: exit status $status, expected $expected" >&2
    cat "$work/$name.log" "$work/$name.err" >&2
  fi
}

cli=$build/cli/idquery-cli
check cli-tsv 0 "$cli" --jobs 1 "$work/numbers.txt"
check cli-csv-threads 0 "$cli" --jobs 3 --format csv --header "$work/numbers.txt"
check cli-json-gbk 0 "$cli" --format json --encoding gbk "$work/numbers.txt"
check cli-table 0 "$cli" --table
check cli-invalid-utf8 1 "$cli" "$work/broken.txt"
check cli-missing-file 2 "$cli" "$work/missing.txt" "$work/numbers.txt"
check cli-usage-error 2 "$cli" --format xml
if [[ -e /dev/full ]]; then
  STDOUT=/dev/full check cli-full-device 2 "$cli" "$work/numbers.txt"
fi

if [[ -x $build/tests/ui/ui_form_tests ]]; then
  QT_QPA_PLATFORM=offscreen check window-tests 0 "$build/tests/ui/ui_form_tests"
else
  echo "leakcheck window-tests: not built (the window is turned off)"
fi
exit "$failed"

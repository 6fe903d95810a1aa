#!/usr/bin/env bash
# Runs the Linux idquery-cli and idquery-cli.exe under wine on the same file of mixed inputs, in
# both encodings and every format, and fails unless standard output, standard error and the
# exit status agree byte for byte; the same for the division table.
# Usage: compare_cli.sh NATIVE_CLI WINDOWS_CLI WINE_RUN
set -euo pipefail
native=$1 windows=$2 wine_run=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/mixed_numbers.py" >"$work/mixed.txt"
failed=0
compare() {
  local name=$1
  shift
  local native_status=0 windows_status=0
  "$native" "$@" >"$work/native.out" 2>"$work/native.err" || native_status=$?
  "$wine_run" "$windows" "$@" >"$work/windows.out" 2>"$work/windows.err" || windows_status=$?
  if [[ $native_status -ne $windows_status ]] || ! cmp -s "$work/native.out" "$work/windows.out" \
    || ! cmp -s "$work/native.err" "$work/windows.err"; then
    echo "$name: differs (exit status $native_status on Linux, $windows_status on Windows)" >&2
    cmp "$work/native.out" "$work/windows.out" >&2 || true
    diff "$work/native.err" "$work/windows.err" | head -5 >&2 || true
    failed=1
  elif [[ ! -s $work/native.out ]]; then
    echo "$name: no output" >&2
    failed=1
  else
    echo "$name: identical ($(wc -l <"$work/native.out") lines, exit status $native_status)"
  fi
}

for encoding in utf-8 gbk; do
  for format in tsv csv json; do
    header=()
    [[ $format != json ]] && header=(--header)
    compare "$encoding $format" --encoding "$encoding" --format "$format" "${header[@]}" \
      "$work/mixed.txt"
  done
  compare "$encoding table" --table --encoding "$encoding"
done
compare "one thread" --jobs 1 "$work/mixed.txt"
exit "$failed"

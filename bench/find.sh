#!/usr/bin/env bash
# idquery-cli --find and --mask on 100 MB of prose with one number in each kilobyte, beside
# grep -P '\d{17}[\dXx]' on the same file in the same run, on one core: the median of five runs
# of each, in MB/s (10^6 bytes a second), with the peak resident memory; then both modes on the
# same prose in GBK. The files are written once into build-bench/prose.txt and prose-gbk.txt
# (fixed seed; delete them to write them again).
# Usage: bench/find.sh [IDQUERY_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build-bench/cli/idquery-cli}
prose=build-bench/prose.txt
mkdir -p build-bench
if [[ ! -f $prose ]]; then
  /usr/bin/python3 - "$prose" <<'PY'
import random, sys
random.seed(23)
words = "the of and to in a is that for it as was with be by on not he this are or his from at".split()
words += "号码 身份证 住址 北京市 东城区 记录 日期".split()
W = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]
with open(sys.argv[1], "w", encoding="utf-8") as out:
    written = 0
    while written < 100_000_000:
        line = []
        while sum(len(w.encode()) + 1 for w in line) < 1000:
            line.append(random.choice(words))
        body = "11010119%02d%02d%02d%03d" % (random.randint(50, 99), random.randint(1, 12), random.randint(1, 28), random.randint(0, 999))
        body += "10X98765432"[sum(int(c) * w for c, w in zip(body, W)) % 11]
        line.insert(random.randrange(len(line)), body)
        text = " ".join(line) + "\n"
        out.write(text)
        written += len(text.encode())
PY
fi
prose_gbk=build-bench/prose-gbk.txt
[[ -f $prose_gbk ]] || iconv -f UTF-8 -t GBK "$prose" >"$prose_gbk"
core=$(/usr/bin/python3 -c 'import os; print(min(os.sched_getaffinity(0)))')

# The input file, a name, then the command: prints "name MB/s peak-KB" from the median of five runs.
measure() {
  local input=$1 name=$2
  shift 2
  local bytes
  bytes=$(stat -c %s "$input")
  local runs=() start peak
  for _ in 1 2 3 4 5; do
    start=$EPOCHREALTIME
    # Into a file: GNU grep writing to /dev/null stops at its first match.
    peak=$( { /usr/bin/time -f "%M" taskset -c "$core" "$@" <"$input" >build-bench/find.out; } 2>&1 | tail -1)
    runs+=("$(awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN {print end - start}') $peak")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p |
    awk -v name="$name" -v bytes="$bytes" '{printf "%-28s %8.0f MB/s %8d KB\n", name, bytes / $1 / 1e6, $2}'
}
echo "$(stat -c %s "$prose") bytes of prose, one number a kilobyte, on core $core"
measure "$prose" "idquery-cli --find" "$cli" --find
measure "$prose" "idquery-cli --mask" "$cli" --mask
measure "$prose" "grep -P '\\d{17}[\\dXx]'" grep -P '\d{17}[\dXx]'
echo "the same prose in GBK, $(stat -c %s "$prose_gbk") bytes"
measure "$prose_gbk" "idquery-cli --find" "$cli" --find --encoding gbk
measure "$prose_gbk" "idquery-cli --mask" "$cli" --mask --encoding gbk

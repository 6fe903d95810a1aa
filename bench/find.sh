#!/usr/bin/env bash
# idquery-cli --find and --mask on 100 MB of prose with one number in each kilobyte, beside
# grep -P '\d{17}[\dXx]' on the same file in the same run, on one core: the median of three runs
# of each, in MB/s (10^6 bytes a second), with the peak resident memory. The file is written once
# into build-bench/prose.txt (fixed seed; delete it to write it again).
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
bytes=$(stat -c %s "$prose")
core=$(/usr/bin/python3 -c 'import os; print(min(os.sched_getaffinity(0)))')

# name, then the command: prints "name MB/s peak-KB" from the median of three runs.
measure() {
  local name=$1
  shift
  local runs=()
  for _ in 1 2 3; do
    # Into a file: GNU grep writing to /dev/null stops at its first match.
    runs+=("$( { /usr/bin/time -f "%e %M" taskset -c "$core" "$@" <"$prose" >build-bench/find.out; } 2>&1 | tail -1)")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p |
    awk -v name="$name" -v bytes="$bytes" '{printf "%-28s %8.0f MB/s %8d KB\n", name, bytes / $1 / 1e6, $2}'
}
echo "$bytes bytes of prose, one number a kilobyte, on core $core"
measure "idquery-cli --find" "$cli" --find
measure "idquery-cli --mask" "$cli" --mask
measure "grep -P '\\d{17}[\\dXx]'" grep -P '\d{17}[\dXx]'

#!/usr/bin/env bash
# idquery-cli --find, --mask and --mask --pseudonymize on 100 MB of prose with one number in each
# kilobyte, beside grep -P '\d{17}[\dXx]' on the same file in the same run, both modes on the
# same prose in GBK, and on text dense with digits, on one core (so --jobs is 1); then --find and
# --mask with --jobs 4 on four cores: the median of seven runs of each, in MB/s (10^6 bytes a
# second), with the peak resident memory, and what four threads gain over one. The files are written once into build-bench/
# (fixed seeds; delete them to write them again).
# Usage: bench/find.sh [IDQUERY_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build-bench/cli/idquery-cli}
prose=build-bench/prose.txt
prose_gbk=build-bench/prose-gbk.txt
# Text dense with digits: every few words a number (full-width or spaced at times), a run of
# digits or Chinese characters, so that the scan stops at a digit every few bytes.
dense=build-bench/dense.txt
dense_gbk=build-bench/dense-gbk.txt
mkdir -p build-bench
/usr/bin/python3 - "$prose" "$dense" <<'PY'
import os, random, sys
sys.path.insert(0, "bench")
from make_numbers import check_character

def number(rng):
    body = "11010119%02d%02d%02d%03d" % (rng.randint(50, 99), rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 999))
    return body + check_character(body).upper()

def write_prose(path):
    rng = random.Random(23)
    words = "the of and to in a is that for it as was with be by on not he this are or his from at".split()
    words += "号码 身份证 住址 北京市 东城区 记录 日期".split()
    with open(path, "w", encoding="utf-8") as out:
        written = 0
        while written < 100_000_000:
            line = []
            while sum(len(w.encode()) + 1 for w in line) < 1000:
                line.append(rng.choice(words))
            body = number(rng)
            line.insert(rng.randrange(len(line)), body)
            text = " ".join(line) + "\n"
            out.write(text)
            written += len(text.encode())

def write_dense(path):
    rng = random.Random(5)
    full_width = str.maketrans("0123456789X", "０１２３４５６７８９Ｘ")
    pieces = [
        lambda: number(rng), lambda: number(rng).translate(full_width), lambda: number(rng)[:15],
        lambda: (lambda n: n[:6] + " " + n[6:14] + " " + n[14:])(number(rng)),
        lambda: "".join(chr(rng.randint(0x4E00, 0x9FA5)) for _ in range(rng.randint(1, 30))),
        lambda: rng.choice(["，", "：", "（", "）", "。", "ａｂ", "Ａ", "x", "X", "abc", " ", "\t", "12", "1990年", "号码"]),
        lambda: "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 20))),
    ]
    with open(path, "w", encoding="utf-8") as out:
        for _ in range(60000):
            out.write("".join(rng.choice(pieces)() for _ in range(rng.randint(0, 40))) + "\n")

prose, dense = sys.argv[1:]
if not os.path.exists(prose):
    write_prose(prose)
if not os.path.exists(dense):
    write_dense(dense)
PY
[[ -f $prose_gbk ]] || iconv -f UTF-8 -t GBK "$prose" >"$prose_gbk"
[[ -f $dense_gbk ]] || iconv -f UTF-8 -t GBK "$dense" >"$dense_gbk"
# Every command runs once in each of seven rounds, so that a machine growing busier slows them
# all; each is timed from its start to its exit (wait4), output into a file (GNU grep writing to
# /dev/null stops at its first match), all on the first core this script may use; the peak
# memory as /usr/bin/time reports it.
/usr/bin/python3 - "$cli" "$prose" "$prose_gbk" "$dense" "$dense_gbk" <<'PY'
import os, statistics, subprocess, sys, time
cli, prose, prose_gbk, dense, dense_gbk = sys.argv[1:]
key = "build-bench/pseudonym.key"  # a fixed key: the same surrogates every run
with open(key, "wb") as out:
    out.write(b"the benchmark's key, 32 bytes..")
allowed = sorted(os.sched_getaffinity(0))
core = allowed[0]
four = ",".join(str(c) for c in allowed[:4])
os.sched_setaffinity(0, {core})
on_four = ["taskset", "-c", four]
runs = [
    ("idquery-cli --find", prose, [cli, "--find"]),
    ("idquery-cli --mask", prose, [cli, "--mask"]),
    ("idquery-cli --mask --pseudonymize", prose, [cli, "--mask", "--pseudonymize", key]),
    ("grep -P '\\d{17}[\\dXx]'", prose, ["grep", "-P", r"\d{17}[\dXx]"]),
    ("idquery-cli --find (GBK)", prose_gbk, [cli, "--find", "--encoding", "gbk"]),
    ("idquery-cli --mask (GBK)", prose_gbk, [cli, "--mask", "--encoding", "gbk"]),
    ("idquery-cli --find (dense)", dense, [cli, "--find"]),
    ("idquery-cli --mask (dense)", dense, [cli, "--mask"]),
    ("idquery-cli --find (dense GBK)", dense_gbk, [cli, "--find", "--encoding", "gbk"]),
    ("idquery-cli --find --jobs 4", prose, on_four + [cli, "--find", "--jobs=4"]),
    ("idquery-cli --mask --jobs 4", prose, on_four + [cli, "--mask", "--jobs=4"]),
    ("idquery-cli --mask --jobs 4 (GBK)", prose_gbk,
     on_four + [cli, "--mask", "--jobs=4", "--encoding", "gbk"]),
]
seconds = {name: [] for name, _, _ in runs}
peaks = {name: 0 for name, _, _ in runs}
for _ in range(7):
    for name, path, command in runs:
        with open(path, "rb") as source, open("build-bench/find.out", "wb") as out:
            start = time.perf_counter()
            status = subprocess.call(
                ["/usr/bin/time", "-f", "%M", "-o", "build-bench/find.peak"] + command,
                stdin=source, stdout=out)
            seconds[name].append(time.perf_counter() - start)
        if status != 0:
            sys.exit(f"{name} failed: {status}")
        with open("build-bench/find.peak") as peak:
            peaks[name] = max(peaks[name], int(peak.read().split()[-1]))
print(f"UTF-8 prose {os.path.getsize(prose)} bytes, GBK {os.path.getsize(prose_gbk)}, "
      f"one number a kilobyte; dense text {os.path.getsize(dense)} bytes, GBK "
      f"{os.path.getsize(dense_gbk)}; on core {core}, --jobs 4 on cores {four}: MB/s of the "
      f"median run (slowest, fastest)")
for name, path, _ in runs:
    size = os.path.getsize(path) / 1e6
    rates = [size / statistics.median(seconds[name]), size / max(seconds[name]),
             size / min(seconds[name])]
    print(f"{name:34} {rates[0]:6.0f} MB/s ({rates[1]:.0f}, {rates[2]:.0f}) "
          f"{peaks[name]:8d} KB peak")
for one, threads in [("idquery-cli --find", "idquery-cli --find --jobs 4"),
                     ("idquery-cli --mask", "idquery-cli --mask --jobs 4"),
                     ("idquery-cli --mask (GBK)", "idquery-cli --mask --jobs 4 (GBK)")]:
    print(f"{threads:34} {statistics.median(seconds[one]) / statistics.median(seconds[threads]):.2f}"
          f" times as fast as on one core")
PY

"""Times the Python module on the batch benchmark's numbers: query_many and query_frame on one
thread, the same numbers through python-stdnum, both over threads, and Dask.

Each figure is the median of --repetitions runs, the variants interleaved, so that a busy spell
of a shared machine weighs on all alike. The numbers are read as str, one per line.
"""

import argparse
import os
import statistics
import time

import pandas as pd

import idquery
import idquery.dask


def median_seconds(runs, repetitions):
    """The median time of each (name, function) of runs, the repetitions interleaved."""
    times = {name: [] for name, _ in runs}
    for _ in range(repetitions):
        for name, function in runs:
            start = time.perf_counter()
            function()
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(values) for name, values in times.items()}


def row(name, count, seconds):
    print(f"{name:58} {count / seconds:14,.0f} /s {seconds * 1e9 / count:9,.0f} ns each")


def stdnum_query(numbers):
    from stdnum.cn import ric

    for number in numbers:
        try:
            ric.validate(number)
            ric.get_birth_place(number)
        except Exception:  # an invalid number is an answer too
            pass


def library_batch_call(numbers):
    """The library's batch call alone on the UTF-8 of the numbers, made beforehand, through ctypes
    (the module's extension has loaded libidquery.so.1 already): the floor under query_many."""
    import ctypes

    library = ctypes.CDLL("libidquery.so.1")
    library.idquery_batch_new.restype = ctypes.c_void_p
    library.idquery_batch_query.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_uint]
    batch = library.idquery_batch_new()
    texts = [number.encode() for number in numbers]
    pointers = (ctypes.c_char_p * len(texts))(*texts)
    sizes = (ctypes.c_size_t * len(texts))(*map(len, texts))
    chunk = 1 << 10  # as the module answers them on one thread
    size = ctypes.sizeof(ctypes.c_char_p)

    def run():
        for start in range(0, len(texts), chunk):
            count = min(chunk, len(texts) - start)
            library.idquery_batch_query(batch, ctypes.addressof(pointers) + start * size, ctypes.addressof(sizes) + start * size, count, 0, 0, 1)

    return run


def single_thread(numbers, series, args):
    sample = numbers[: args.stdnum_numbers]
    seconds = median_seconds(
        [
            ("the library's batch call alone, UTF-8 (ctypes)", library_batch_call(numbers)),
            ("query_many", lambda: idquery.query_many(numbers, threads=1)),
            ("query_frame", lambda: idquery.query_frame(series, threads=1)),
            ("query in a loop", lambda: [idquery.query(n) for n in numbers]),
        ],
        args.repetitions,
    )
    print(f"one thread, {len(numbers):,} str numbers, median of {args.repetitions}")
    for name, value in seconds.items():
        row(name, len(numbers), value)
    both = median_seconds(
        [("stdnum", lambda: stdnum_query(sample)), ("idquery", lambda: idquery.query_many(sample, threads=1))],
        args.repetitions,
    )
    row(f"python-stdnum validate + get_birth_place, first {len(sample):,}", len(sample), both["stdnum"])
    row(f"query_many on the same {len(sample):,}", len(sample), both["idquery"])
    print(f"{'python-stdnum takes, per number, times query_many':58} {both['stdnum'] / both['idquery']:14,.0f}")


def threads(numbers, series, args):
    counts = sorted({1, 2, 4, 8, len(os.sched_getaffinity(0))})
    runs = []
    for count in counts:
        runs.append((f"query_many, threads={count}", lambda c=count: idquery.query_many(numbers, threads=c)))
        runs.append((f"query_frame, threads={count}", lambda c=count: idquery.query_frame(series, threads=c)))
    print(f"\nthreads, {len(numbers):,} str numbers, median of {args.repetitions}")
    for name, value in median_seconds(runs, args.repetitions).items():
        row(name, len(numbers), value)


def dask_cluster(numbers, args):
    import dask.dataframe as dd
    from distributed import Client, LocalCluster

    path = f"{args.numbers}.{args.dask_rows}.csv"
    if not os.path.exists(path):
        with open(path + ".partial", "w", encoding="utf-8") as out:
            out.write("id\n")
            for start in range(0, args.dask_rows, len(numbers)):
                out.writelines(f'"{n}"\n' for n in numbers[: args.dask_rows - start])
        os.rename(path + ".partial", path)
    read = {"dtype": {"id": "string"}, "keep_default_na": False, "na_values": [""]}
    workers = args.workers or len(os.sched_getaffinity(0))

    def alone(thread_count):
        column = pd.read_csv(path, **read)["id"]
        if thread_count == 0:
            return column.count()
        return int(idquery.query_frame(column, threads=thread_count).check_passed.sum())

    print(f"\nDask, {args.dask_rows:,} numbers from CSV ({os.path.getsize(path) / 1e6:,.0f} MB), median of {args.repetitions}")
    seconds = median_seconds(
        [
            ("one process: read only", lambda: alone(0)),
            ("one process: read and answer, threads=1", lambda: alone(1)),
            (f"one process: read and answer, threads={workers}", lambda: alone(workers)),
        ],
        args.repetitions,
    )
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, Client(cluster) as client:
        frame = dd.read_csv(path, blocksize=args.blocksize, **read)
        answers = idquery.dask.query_column(frame["id"])
        expected = alone(1)
        assert int(answers.check_passed.sum().compute()) == expected
        seconds.update(
            median_seconds(
                [
                    (f"LocalCluster of {workers} workers: read only", lambda: frame["id"].count().compute()),
                    (f"LocalCluster of {workers} workers: read and answer", lambda: answers.check_passed.sum().compute()),
                    (f"LocalCluster of {workers} workers: answers to the client", lambda: answers.compute()),
                ],
                args.repetitions,
            )
        )
        print(f"({frame.npartitions} partitions of {args.blocksize})")
    for name, value in seconds.items():
        print(f"{name:58} {value:8.2f} s {args.dask_rows / value:14,.0f} rows/s")


def frame_goals(numbers, series, args):
    """query_frame on one thread against its goal of rows a second (best of three, as the
    others' medians would hide the quiet spells this goal is set for), and the peak memory of a
    frame of args.frame_rows rows (the numbers over and over, so that the input's own objects
    weigh little) in a process of its own, against its goal."""
    import resource
    import subprocess
    import sys

    print(f"(load average {os.getloadavg()[0]:.1f})")
    best = min(median_seconds([("frame", lambda: idquery.query_frame(series, threads=1))], 1)["frame"] for _ in range(3))
    rate = len(numbers) / best
    print(f"{'goal: query_frame, threads=1, best of 3':50} {rate / 1e6:8.2f} M rows/s, goal 5 M: {rate / 5e6:.2f} of it, {'met' if rate >= 5e6 else 'not met'}")
    program = (
        "import sys, numpy as np, pandas as pd, idquery\n"
        "numbers = open(sys.argv[1], encoding='utf-8').read().splitlines()\n"
        "rows = int(sys.argv[2])\n"
        "values = np.tile(np.array(numbers, dtype=object), rows // len(numbers) + 1)[:rows]\n"
        "frame = idquery.query_frame(pd.Series(values), threads=1)\n"
        "assert len(frame) == rows\n"
    )
    start = time.perf_counter()
    subprocess.run([sys.executable, "-c", program, args.numbers, str(args.frame_rows)], check=True)
    seconds = time.perf_counter() - start
    peak_gb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024 / 1e9
    print(f"{f'goal: query_frame of {args.frame_rows:,} rows, threads=1':50} {seconds:8.1f} s, {peak_gb:.2f} GB peak, goal 2.5 GB: {'met' if peak_gb <= 2.5 else 'not met'}")
    print(f"(load average {os.getloadavg()[0]:.1f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("numbers", help="a file of numbers, one per line (bench/make_numbers.py)")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--stdnum-numbers", type=int, default=2000, help="numbers for python-stdnum (it is slow)")
    parser.add_argument("--dask-rows", type=int, default=10_000_000)
    parser.add_argument("--workers", type=int, help="LocalCluster workers (default: one per core)")
    parser.add_argument("--blocksize", default="16MB", help="bytes of CSV per Dask partition")
    parser.add_argument("--frame-rows", type=int, default=25_000_000, help="rows of the frame whose peak memory is measured")
    parser.add_argument("--only", choices=["single", "threads", "dask", "goals"])
    args = parser.parse_args()

    numbers = open(args.numbers, encoding="utf-8").read().splitlines()
    series = pd.Series(numbers)
    if args.only in (None, "single"):
        single_thread(numbers, series, args)
    if args.only in (None, "threads"):
        threads(numbers, series, args)
    if args.only in (None, "dask"):
        dask_cluster(numbers, args)
    if args.only in (None, "goals"):
        frame_goals(numbers, series, args)


if __name__ == "__main__":
    main()

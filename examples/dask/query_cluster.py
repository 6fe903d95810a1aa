"""Answers a column of identity numbers in CSV files on a Dask cluster.

    query_cluster.py people.csv                               # a LocalCluster of two worker processes
    query_cluster.py --scheduler tcp://host:8786 'people-*.csv'   # a cluster of your own
    query_cluster.py --column id --output answers/ people.csv     # the answers as CSV, one file a partition

Every worker needs idquery, as the client does. Prints how many numbers there were, how many
passed the check and how many were upgraded. --check also answers the column in this process
and compares the two answers row for row.
"""

import argparse
import contextlib
import sys

import dask.dataframe as dd
import pandas as pd
from distributed import Client, LocalCluster

import idquery.dask


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+", help="CSV files with a header, or glob patterns")
    parser.add_argument("--column", default="id", help="the column that holds the numbers (default: id)")
    parser.add_argument("--scheduler", help="address of a running scheduler; without it a LocalCluster is started")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the LocalCluster (default: 2)")
    parser.add_argument("--blocksize", default="64MB", help="bytes of CSV per partition (default: 64MB)")
    parser.add_argument("--output", help="a folder to write the answers into, as CSV")
    parser.add_argument("--check", action="store_true", help="compare with the answer of this process")
    parser.add_argument("--timeout", type=float, default=600, help="seconds to wait for the cluster (default: 600)")
    args = parser.parse_args()

    with contextlib.ExitStack() as stack:
        if args.scheduler:
            client = stack.enter_context(Client(args.scheduler, timeout=args.timeout))
        else:
            # One thread per worker process: the partitions are answered side by side, each on a core.
            cluster = stack.enter_context(
                LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, dashboard_address=None)
            )
            client = stack.enter_context(Client(cluster, timeout=args.timeout))
        # Only an empty field is a missing number: "NA" or "null" are texts to answer.
        frame = dd.read_csv(
            args.files, dtype={args.column: "string"}, keep_default_na=False, na_values=[""], blocksize=args.blocksize
        )
        answers = idquery.dask.query_column(frame[args.column])
        if args.output:
            answers.to_csv(f"{args.output}/answers-*.csv")
        totals = client.compute(
            [answers.input.count(), answers.check_passed.sum(), (answers.upgraded_number != "").sum()]
        )
        rows, passed, upgraded = (future.result(timeout=args.timeout) for future in totals)
        print(f"{rows} numbers on {len(client.scheduler_info()['workers'])} workers: {passed} passed the check, {upgraded} upgraded")
        if args.check:
            clustered = client.compute(answers).result(timeout=args.timeout)
            column = client.compute(frame[args.column]).result(timeout=args.timeout)
            alone = idquery.query_frame(column, objects=True).astype({"check_passed": "boolean"})
            pd.testing.assert_frame_equal(clustered, alone)
            print(f"the cluster's answer equals this process's, row for row ({len(alone)} rows)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

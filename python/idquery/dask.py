"""The query over a Dask column, for a column that outgrows one machine.

    import dask.dataframe as dd
    from distributed import Client
    import idquery.dask

    client = Client("tcp://scheduler:8786")      # or a LocalCluster
    frame = dd.read_csv("numbers-*.csv", dtype={"id": "string"})
    answers = idquery.dask.query_column(frame["id"])
    answers[~answers.check_passed].to_parquet("failed/")

Each partition is answered by idquery.query_frame on the worker that holds it; idquery must be
importable there too.
"""

import pandas as pd

from . import FIELDS, query_frame

__all__ = ["meta", "query_column", "query_partition"]


def meta():
    """The empty DataFrame that describes query_column's result to Dask: every column of object
    dtype but check_passed, of pandas' nullable "boolean" dtype."""
    columns = {name: pd.Series([], dtype=object) for name in FIELDS}
    columns["check_passed"] = pd.Series([], dtype="boolean")
    return pd.DataFrame(columns)


def query_partition(series, threads=1):
    """query_frame for one partition, of object columns (a partition's categories would not be
    another's), with check_passed always of "boolean" dtype, so that every partition has the
    same dtypes whether or not it holds a missing value."""
    frame = query_frame(series, threads=threads, objects=True)
    return frame.astype({"check_passed": "boolean"}, copy=False)


def query_column(column, threads=1):
    """A Dask DataFrame of the Results of a Dask Series of numbers (str or bytes), partition by
    partition, with the column's index kept.

    threads is for each partition; the default of one suits Dask, which answers as many
    partitions at once as its workers have threads.
    """
    return column.map_partitions(query_partition, threads, meta=meta())

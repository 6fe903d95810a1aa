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

from . import _COLUMN_KINDS, CODE_STATUSES, FIELDS, _refuse_numbers_read_as_numbers, query_frame

__all__ = ["meta", "query_column", "query_partition"]


_DTYPES = {
    "flag": "boolean",
    "date": "datetime64[ns]",
    "year": "Int64",
    "status": pd.CategoricalDtype(CODE_STATUSES),
    "object": object,
}
_FLAGS = [name for name, kind in zip(FIELDS, _COLUMN_KINDS) if kind == "flag"]


def meta():
    """The empty DataFrame that describes query_column's result to Dask: the dtypes of
    query_frame, with the flags (check_passed, valid) always of pandas' nullable "boolean"."""
    return pd.DataFrame({
        name: pd.Series([], dtype=_DTYPES[kind]) for name, kind in zip(FIELDS, _COLUMN_KINDS)
    })


def query_partition(series, threads=1):
    """query_frame for one partition, its texts of object dtype (a partition's categories would
    not be another's), with the flags always of "boolean" dtype, so that every partition has the
    same dtypes whether or not it holds a missing value."""
    frame = query_frame(series, threads=threads, objects=True)
    return frame.astype({name: "boolean" for name in _FLAGS}, copy=False)


def query_column(column, threads=1):
    """A Dask DataFrame of the Results of a Dask Series of numbers (str or bytes), partition by
    partition, with the column's index kept.

    threads is for each partition; the default of one suits Dask, which answers as many
    partitions at once as its workers have threads. A column of numeric dtype is refused here,
    where its dtype is known, rather than on a worker.
    """
    _refuse_numbers_read_as_numbers(column.dtype, "query_column()")
    return column.map_partitions(query_partition, threads, meta=meta())

"""A caller written with types, which mypy --strict checks against the package's stubs."""

import datetime

import pandas as pd
from dask.dataframe.core import DataFrame, Series

import idquery
import idquery.dask

answer: idquery.Result[str] = idquery.query("110101991301001")
province: str = answer.province
passed: bool = answer.check_passed
gbk_province: bytes = idquery.query(b"110101991301001").province
answers: list[idquery.Result[str]] = idquery.query_many(["110101991301001"], threads=2)
gbk_answers: list[idquery.Result[bytes]] = idquery.query_many([b"110101991301001"])
mixed = idquery.query_many(["110101991301001", b"110101991301001"])
frame: pd.DataFrame = idquery.query_frame(pd.Series(["110101991301001"]))
found: list[idquery.Found[str]] = idquery.find("id: 110101199003074514.")
masked: str = idquery.mask("id: 110101199003074514.", keep=(6, 4))
pseudonymised: bytes = idquery.mask(
    b"id: 110101199003074514.", pseudonym_key=b"example key, 16 bytes or more", pseudonym_keep=("region", "year")
)
made: list[str] = idquery.make(
    2, region="4401", born=(datetime.date(1990, 1, 1), datetime.date(1990, 12, 31)), sex="f", seed=1
)


def on_a_cluster(column: Series) -> DataFrame:
    return idquery.dask.query_column(column, threads=1)

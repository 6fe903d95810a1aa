"""The query of a mainland-China resident identity number.

For a number: whether its check character is right (ISO 7064 MOD 11-2, as GB 11643-1999 uses
it), the birth date and sex it gives, and the place of household registration from the built-in
table of division codes (GB/T 2260). A number of exactly 15 characters is first upgraded to 18.
No input is rejected: any text gives a full result, as the idquery window and idquery-cli answer.

    >>> import idquery
    >>> r = idquery.query("110101991301001")
    >>> r.upgraded_number, r.check_text, r.province, r.locality
    ('110101199913010018', '成功', '北京市', '(市辖区)东城区')

str in, str out: a str is converted to GBK as the window converts typed text (a character GBK
cannot hold becomes "?"; a lone surrogate too, and the input shows U+FFFD for it). bytes in,
bytes out: bytes are GBK exactly as the window holds them, and every text of the result is GBK
bytes as the window shows them. check_passed is a bool and check_color "green" or "red" either
way. Anything else is a TypeError.

query() answers one number, query_many() an iterable of them, query_frame() a pandas Series,
and idquery.dask.query_column() a Dask column. The queries run without the GIL, on threads
where given many numbers.
"""

from ._idquery import Result, library_version, query, query_many
from ._idquery import _query_columns

__all__ = ["FIELDS", "Result", "query", "query_frame", "query_many"]
__version__ = f"{library_version // 10000}.{library_version // 100 % 100}.{library_version % 100}"

FIELDS = Result.__match_args__
"""The names of a Result's fields and of query_frame's columns, in order."""


def query_frame(series, threads=None):
    """The Results of a pandas Series of numbers, as a DataFrame with one column per field.

    The series' index is kept. A missing value (None, NaN, pd.NA) gives a row of missing
    values: None in every column, and pd.NA in check_passed, which is then of pandas' nullable
    "boolean" dtype (else bool). The other columns are of object dtype. threads as for
    query_many(): None uses every core.
    """
    import numpy as np
    import pandas as pd

    if not isinstance(series, pd.Series):
        raise TypeError(f"query_frame() takes a pandas Series, not {type(series).__name__}")
    # An array of its own (to_numpy copies to put None in), which no other thread can change while
    # the numbers are answered without the GIL.
    values = np.ascontiguousarray(series.to_numpy(dtype=object, na_value=None))
    columns, missing = _query_columns(values, threads)
    columns = list(columns)
    passed = FIELDS.index("check_passed")
    if missing is not None:
        columns[passed] = pd.arrays.BooleanArray(columns[passed], missing)
    return pd.DataFrame(dict(zip(FIELDS, columns)), index=series.index, copy=False)

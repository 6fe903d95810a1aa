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

find() finds the numbers in running text, mask() masks their middles.

query() answers one number, query_many() an iterable of them, query_frame() a pandas Series,
and idquery.dask.query_column() a Dask column. The queries run without the GIL, on threads
where given many numbers.
"""

from typing import AnyStr, NamedTuple

from ._idquery import CODE_STATUSES, Result, library_version, query, query_many
from ._idquery import _COLUMN_KINDS, _query_columns
from . import _idquery

__all__ = [
    "CODE_STATUSES", "FIELDS", "Found", "Result", "find", "make", "mask", "query", "query_frame",
    "query_many",
]
__version__ = f"{library_version // 10000}.{library_version // 100 % 100}.{library_version % 100}"

FIELDS = Result.__match_args__
"""The names of a Result's fields and of query_frame's columns, in order."""

CODE_STATUSES: tuple
"""The values of code_status, the categories of its column in query_frame: "current" (in the
newest revision of the division codes), "abolished", "newer" (than the built-in table),
"permit" (of a residence permit of Hong Kong, Macau or Taiwan residents), "unknown"."""


def _typed_column(kind, column, missing):
    """A column of query_frame as its kind wants it."""
    import pandas as pd

    if kind == "flag":
        return column if missing is None else pd.arrays.BooleanArray(column, missing)
    if kind == "year":
        return pd.array(column, dtype="Int64")
    if kind == "status":
        return pd.Categorical(column, categories=CODE_STATUSES)
    return column


def query_frame(series, threads=None, objects=False):
    """The Results of a pandas Series of numbers, as a DataFrame with one column per field.

    The series' index is kept. check_passed and valid are bool. The texts but the digits of the
    numbers themselves (the check text and colour, the notice, the birth date, the sex, the
    province, the locality, the reason, the code, its years and names, and sex_code) are pandas
    "category" columns; input and upgraded_number are of object dtype. birth_date_iso is the birth
    date as datetime64[ns] where it is a real date, else NaT (also for a year before 1678 or after
    2261, which datetime64[ns] cannot hold); the years are of
    pandas' nullable "Int64" dtype, and code_status is categorical, of CODE_STATUSES. A missing
    value (None, NaN, pd.NA) gives a row of missing values: NaN in the categories, None in the
    object columns, NaT, pd.NA, and pd.NA in the flags, which are then of pandas' nullable
    "boolean" dtype.

    objects=True gives the frame of earlier versions: their fields alone, each of object dtype but
    check_passed, a missing value None in each, then the fields for programs typed as above.
    threads as for query_many(): None uses every core.
    """
    import numpy as np
    import pandas as pd

    if not isinstance(series, pd.Series):
        raise TypeError(f"query_frame() takes a pandas Series, not {type(series).__name__}")
    _refuse_numbers_read_as_numbers(series.dtype, "query_frame()")
    try:
        columns, missing = _frame_columns(series, threads, not objects)
    except TypeError:
        # The first value of another type, by its label, which a user can look up.
        for label, value in zip(series.index, series.to_numpy(dtype=object, na_value=None)):
            if value is not None and not isinstance(value, (str, bytes)):
                raise TypeError(
                    f"query_frame(): the value at index {label!r} is {type(value).__name__}, not str or bytes"
                ) from None
        raise
    frame = {}
    for name, kind, column in zip(FIELDS, _COLUMN_KINDS, columns):
        if kind == "year" and isinstance(column, tuple):
            column = pd.arrays.IntegerArray(*column)
        elif isinstance(column, tuple):
            codes, categories = column
            column = pd.Categorical.from_codes(codes, pd.Index(categories, dtype=object))
        else:
            column = _typed_column(kind, column, missing)
        frame[name] = column
    return pd.DataFrame(frame, index=series.index, copy=False)


def _frame_columns(series, threads, typed):
    """The module's columns for the series' values."""
    import numpy as np
    import pandas as pd

    if typed and series.dtype == object:
        # The series' own array, not a copy: the module holds each number while it answers it, and
        # takes None, NaN, pd.NA and pd.NaT for missing values.
        try:
            return _query_columns(np.ascontiguousarray(series.to_numpy()), threads, True, (pd.NA, pd.NaT))
        except TypeError:
            pass  # maybe another missing value, which the copy below makes None
    # An array of its own with None for each missing value.
    values = np.ascontiguousarray(series.to_numpy(dtype=object, na_value=None))
    return _query_columns(values, threads, typed)


def _refuse_numbers_read_as_numbers(dtype, function):
    """A TypeError for a column of numeric dtype: its numbers were read as numbers, which lose a
    leading zero and cannot hold a final X, and a blank made the column float."""
    if dtype.kind in "biufc":
        raise TypeError(
            f"{function} takes numbers as text, not a column of dtype {dtype}, whose leading zeros and "
            "final X are lost: read the column as text, e.g. pd.read_csv(path, dtype={'id': str})"
        )


class Found(NamedTuple):
    """A number found in a text: text[start:end] is the number as written (full-width or
    printed in groups too), plausible whether it could be real, result its query, confidence
    how sure it is that it is an identity number: "high" when a keyword such as 身份证 or
    "ID card" stands shortly before it, else "medium" when plausible, else "low"."""

    start: int
    end: int
    text: AnyStr
    plausible: bool
    result: Result
    confidence: str


# The confidences as the library numbers them, from 0.
_CONFIDENCES = ("low", "medium", "high")


def _encoded(text, function):
    """The bytes of text and the library's encoding of them: str as UTF-8, bytes as GBK."""
    if isinstance(text, str):
        return text.encode("utf-8", "surrogatepass"), _idquery.UTF8
    if isinstance(text, bytes):
        return text, _idquery.GBK
    raise TypeError(f"{function} takes str or bytes, not {type(text).__name__}")


def _whole(value, what):
    """value when it is an int (a bool is no count), else a TypeError naming what it is."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    return value


def find(text, spaced=False):
    """The candidates in text, in order, as Found: 18 characters (17 digits, then a digit, X
    or x) or 15 digits, ASCII or full-width, that no letter or digit touches; with spaced, also
    a number printed as 6, 8 and 4 characters with blanks between. str in, str indices and texts
    out; bytes (GBK) in, byte offsets and bytes out. plausible: the number is valid,
    as its Result's valid says (a right check, a real birth date not after today in China, a
    province).

        >>> [(f.start, f.text, f.plausible) for f in find("id: 110101199003074514.")]
        [(4, '110101199003074514', True)]
    """
    data, encoding = _encoded(text, "find()")
    spans = _idquery._find(data, encoding, _idquery.FIND_SPACED if spaced else 0)
    found = []
    for offset, size, column, plausible, number, confidence in spans:
        if encoding == _idquery.GBK:
            start, end, number = offset, offset + size, number.encode()
        else:
            start = column  # a str's index counts its characters, as the column does
            end = start + len(data[offset : offset + size].decode("utf-8", "surrogatepass"))
        found.append(
            Found(start, end, text[start:end], plausible, query(number), _CONFIDENCES[confidence])
        )
    return found


def mask(
    text,
    keep=(6, 4),
    mask_char="*",
    plausible_only=False,
    spaced=False,
    min_confidence="low",
    replace_with=None,
    pseudonym_key=None,
    pseudonym_keep=(),
):
    """text with the middle of every candidate (only the plausible ones, with plausible_only;
    only those of min_confidence, "low", "medium" or "high" as find grades them, or surer)
    masked: keep gives the characters kept at its start and end (fewer than 15 in all, so that no
    number stays whole), mask_char (printable ASCII) the one put in
    place of each other one, full-width for a full-width character. Every other character stays,
    and bytes (GBK) in give bytes of the same length out. With replace_with (str, or bytes in GBK
    for bytes), each such number whole becomes that text instead. With pseudonym_key (bytes, 16
    or more, such as os.urandom(32)), each becomes its surrogate instead: a number of its form that
    passes its check, the same for the same number under the same key (as idquery-cli
    --pseudonymize gives it), another under another key; pseudonym_keep names what it keeps of
    the number, "region" and "year" (a collection of them, or "region,year").

        >>> mask("id: 110101199003074514.")
        'id: 110101********4514.'
        >>> mask("id: 110101199003074514.", replace_with="[身份证号]")
        'id: [身份证号].'
        >>> len(mask("id: 110101199003074514.", pseudonym_key=b"example key, 16 bytes or more"))
        23
    """
    data, encoding = _encoded(text, "mask()")
    if not (isinstance(keep, (tuple, list)) and len(keep) == 2):
        raise TypeError(f"keep must be a pair of int, not {keep!r}")
    first, last = (_whole(count, "keep's counts") for count in keep)
    if not (0 <= first < 2**31 and 0 <= last < 2**31):
        raise ValueError(f"keep must be two counts of characters, 0 or more, not {keep!r}")
    if not isinstance(mask_char, str) or len(mask_char) != 1:
        raise ValueError("mask_char must be one printable ASCII character")
    if min_confidence not in _CONFIDENCES:
        raise ValueError('min_confidence must be "low", "medium" or "high"')
    if replace_with is None:
        replacement = b""
    elif type(replace_with) is not type(text):
        raise TypeError("replace_with must be of the type of text, str or bytes")
    else:
        replacement, _ = _encoded(replace_with, "mask()")
    flags = (_idquery.FIND_SPACED if spaced else 0) | (
        _idquery.MASK_PLAUSIBLE_ONLY if plausible_only else 0
    )
    keeps = _pseudonym_keeps(pseudonym_keep)
    if pseudonym_key is not None:
        if not isinstance(pseudonym_key, (bytes, bytearray, memoryview)):
            raise TypeError(f"pseudonym_key must be bytes, such as os.urandom(32), not {type(pseudonym_key).__name__}")
        key = bytes(pseudonym_key)
        # Only the key's size is ever told, never a byte of it.
        if len(key) < _idquery.PSEUDONYM_KEY_MIN_SIZE:
            raise ValueError(f"pseudonym_key must be {_idquery.PSEUDONYM_KEY_MIN_SIZE} bytes or more, not {len(key)}")
        if replace_with is not None:
            raise ValueError("replace_with or pseudonym_key, not both")
        copy = _idquery._pseudonymize(data, encoding, flags, _CONFIDENCES.index(min_confidence), keeps, key)
        return copy.decode("utf-8", "surrogatepass") if encoding == _idquery.UTF8 else copy
    if keeps:
        raise ValueError("pseudonym_keep needs a pseudonym_key")
    masked = _idquery._mask(
        data,
        encoding,
        flags,
        first,
        last,
        ord(mask_char),
        _CONFIDENCES.index(min_confidence),
        replacement,
    )
    return masked.decode("utf-8", "surrogatepass") if encoding == _idquery.UTF8 else masked


def _pseudonym_keeps(keep):
    """The IDQUERY_PSEUDONYM_KEEP_* flags of mask()'s pseudonym_keep."""
    names = {"region": _idquery.PSEUDONYM_KEEP_REGION, "year": _idquery.PSEUDONYM_KEEP_YEAR}
    parts = keep.split(",") if isinstance(keep, str) and keep else keep
    try:
        chosen = list(parts)
    except TypeError:
        raise TypeError(f"pseudonym_keep must be names such as ('region', 'year'), not {keep!r}") from None
    flags = 0
    for name in chosen:
        if name not in names:
            raise ValueError(f"pseudonym_keep takes 'region' and 'year', not {name!r}")
        flags |= names[name]
    return flags


def make(n, region=None, born=None, sex=None, seed=None, codes="table"):
    """A list of n distinct made numbers (str) for test data, each valid: of the counties of
    region (a 2-, 4- or 6-digit code str; None for any county) in the built-in table, or with
    codes="newest" in the newest revision of the division codes (never abroad, 90, nor of the
    table's rows that name no division, 8888), born
    within born (a pair of datetime.date, first and last; None for 1940-01-01 to today), of sex
    "m" or "f" (None for either); the same list for the same seed (an int).

        >>> len(make(3, region="4401", seed=1))
        3
    """
    import datetime
    import random

    if _whole(n, "n") < 0:
        raise ValueError(f"n must be 0 or more, not {n}")
    if region is not None and not isinstance(region, str):
        raise TypeError(f"region must be a code str such as '4401', or None, not {type(region).__name__}")
    if born is None:
        first = last = 0
    elif isinstance(born, (tuple, list)) and len(born) == 2 and all(isinstance(d, datetime.date) for d in born):
        first, last = (d.year * 10000 + d.month * 100 + d.day for d in born)
    else:
        raise TypeError(f"born must be a pair of datetime.date, the first and last birth date, not {born!r}")
    sexes = {None: 0, "m": 1, "f": 2}
    if sex not in sexes:
        raise ValueError(f"sex must be 'm', 'f' or None, not {sex!r}")
    sources = {"table": _idquery.CODES_TABLE, "newest": _idquery.CODES_NEWEST}
    if codes not in sources:
        raise ValueError(f"codes must be 'table' or 'newest', not {codes!r}")
    if seed is None:
        seed = random.SystemRandom().getrandbits(64)
    _whole(seed, "seed")
    return _idquery._make(n, region or "", first, last, sexes[sex], seed % 2**64, sources[codes])

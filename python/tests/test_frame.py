import numpy as np
import pandas as pd
import pytest

import idquery

NUMBERS = ["110101991301001", b"341302199001010011", "", "北京"]


KINDS = dict(zip(idquery.FIELDS, idquery._idquery._COLUMN_KINDS))


def expected_rows(numbers):
    return [tuple(idquery.query(number)) for number in numbers]


def rows(frame):
    return [tuple(row) for row in frame.itertuples(index=False)]


def expected_frame(results, index=None):
    """The frame query_frame gives for these Results, column by column from their values."""
    columns = {}
    for i, name in enumerate(idquery.FIELDS):
        values = [result[i] for result in results]
        kind = KINDS[name]
        if kind == "date":
            column = pd.Series([pd.NaT if v is None else pd.Timestamp(v) for v in values],
                               dtype="datetime64[ns]", index=index)
        elif kind == "year":
            column = pd.Series(values, dtype="Int64", index=index)
        elif kind == "status":
            column = pd.Series(pd.Categorical(values, categories=idquery.CODE_STATUSES), index=index)
        else:
            column = pd.Series(values, dtype=bool if kind == "flag" else object, index=index)
        columns[name] = column
    return pd.DataFrame(columns, index=index)


def test_objects_give_one_column_per_field_one_row_per_number_index_kept():
    index = pd.Index(["z", "a", "a", "q"], name="person")
    frame = idquery.query_frame(pd.Series(NUMBERS, index=index, name="id"), objects=True)
    assert tuple(frame.columns) == idquery.FIELDS
    assert frame.index.equals(index)
    pd.testing.assert_frame_equal(frame, expected_frame([idquery.query(n) for n in NUMBERS], index))
    assert frame["check_passed"].dtype == bool and frame["valid"].dtype == bool
    assert frame["birth_date_iso"].dtype == "datetime64[ns]"
    assert frame["code_first_year"].dtype == "Int64"
    assert list(frame["code_status"].cat.categories) == list(idquery.CODE_STATUSES)
    typed = {name for name, kind in KINDS.items() if kind != "object"}
    assert typed == {"check_passed", "valid", "code_status", "code_first_year", "code_last_year",
                     "birth_date_iso"}
    assert all(frame[name].dtype == object for name in idquery.FIELDS if name not in typed)


def test_typed_columns_hold_what_a_program_acts_on():
    numbers = ["120116199003074510", "110101991301001", "412723199003074518", "abcdefghijklmno",
               "110101000101010014"]
    frame = idquery.query_frame(pd.Series(numbers))
    assert frame["valid"].tolist() == [True, False, True, False, False]
    assert frame.loc[~frame["valid"], "reason"].tolist() == ["date", "characters", "check"]
    assert frame["code_status"].tolist()[:3] == ["newer", "current", "unknown"]
    assert frame["code_first_year"].tolist()[:3] == [2009, 2002, pd.NA]
    # Year 1 is a real date, beyond what datetime64[ns] holds: NaT, as for no date.
    assert frame["birth_date_iso"].isna().tolist() == [False, True, False, True, True]
    assert frame["birth_date_iso"][0] == pd.Timestamp("1990-03-07")
    assert idquery.query(numbers[4]).birth_date_iso.year == 1


@pytest.mark.parametrize("dtype", [object, "string"])
@pytest.mark.parametrize("missing", [None, np.nan, pd.NA])
def test_a_missing_value_gives_a_row_of_missing_objects(dtype, missing):
    numbers = ["110101991301001", missing, "341302199001010011"]
    frame = idquery.query_frame(pd.Series(numbers, index=[10, 20, 30], dtype=dtype), objects=True)
    assert frame["check_passed"].dtype == "boolean" and frame["valid"].dtype == "boolean"
    assert frame["check_passed"].isna().tolist() == [False, True, False]
    assert frame.loc[20].isna().all()
    objects = [name for name, kind in KINDS.items() if kind == "object"]
    assert frame.loc[20, objects].tolist() == [None] * len(objects)
    kept = frame.loc[[10, 30]].astype({"check_passed": bool, "valid": bool})
    pd.testing.assert_frame_equal(
        kept, expected_frame([idquery.query(n) for n in numbers[::2]], pd.Index([10, 30])))


def test_many_rows_on_threads_agree_with_query_many():
    numbers = [f"{110101 + i % 5000:06}19900101{i % 1000:03}{i % 10}" for i in range(50_000)]
    numbers[1000] = None
    frame = idquery.query_frame(pd.Series(numbers), threads=4)
    assert frame["check_passed"].isna().sum() == 1
    present = [number for number in numbers if number is not None]
    kept = frame[frame["check_passed"].notna()].astype({"check_passed": bool, "valid": bool})
    assert fields_of(kept) == [tuple(r) for r in idquery.query_many(present)]


def test_an_empty_series_gives_an_empty_frame_of_every_column():
    frame = idquery.query_frame(pd.Series([], dtype=object))
    assert tuple(frame.columns) == idquery.FIELDS and len(frame) == 0
    assert tuple(idquery.query_frame(pd.Series([], dtype=object), objects=True).columns) == idquery.FIELDS


TYPED = {"input": object, "upgraded_number": object, "check_passed": bool, "valid": bool,
         "code_first_year": "Int64", "code_last_year": "Int64", "birth_date_iso": "datetime64[ns]"}


def fields_of(frame):
    """The frame's fields as the objects query() gives: categories as their values, dates as
    datetime.date, and None for a missing date or year."""
    objects = frame[list(idquery.FIELDS)].astype(object)
    for name, kind in KINDS.items():
        if kind == "date":
            objects[name] = pd.Series([None if pd.isna(v) else v.date() for v in objects[name]],
                                      dtype=object, index=objects.index)
        elif kind == "year":
            objects[name] = pd.Series([None if pd.isna(v) else int(v) for v in objects[name]],
                                      dtype=object, index=objects.index)
    return rows(objects)


def test_the_texts_are_categories_with_the_values_query_gives():
    index = pd.Index(["z", "a", "a", "q"], name="person")
    frame = idquery.query_frame(pd.Series(NUMBERS, index=index))
    assert tuple(frame.columns) == idquery.FIELDS
    assert frame.index.equals(index)
    for name in frame.columns:
        assert frame[name].dtype == TYPED.get(name, "category"), name
    assert fields_of(frame) == expected_rows(NUMBERS)
    # The same text from a str number and a bytes number is two categories: str and bytes.
    assert "失败" in frame["check_text"].cat.categories and "失败".encode("gbk") in frame["check_text"].cat.categories


def test_a_missing_value_gives_missing_categories_objects_and_dates():
    numbers = ["110101991301001", None, "341302199001010011"]
    frame = idquery.query_frame(pd.Series(numbers, index=[10, 20, 30]))
    assert frame.loc[20].isna().all()
    assert frame["check_passed"].dtype == "boolean"
    assert fields_of(frame.loc[[10, 30]].astype({"check_passed": bool, "valid": bool})) == expected_rows(numbers[::2])


# Numbers of every kind the typed columns read differently: a number of no region (too short)
# before the first of a region, each with a province of its own, so that the categories show the
# order they were met in; str and bytes of the same digits, a region met again (also after an
# upgrade, and in a number of six characters), codes of the revisions' every status, texts that
# are no number, characters GBK cannot hold, lone surrogates, bytes that start no GBK character,
# and two str numbers whose birth-date texts differ in GBK but are the same str (each cut byte
# becomes U+FFFD).
MIXED = [
    "4401", "110101199003074514", b"110101199003074514", "110101900307451", b"110101900307451",
    "110101", "110101199003074514", "120116199003074510", "810000199003074512", "830000199003074517",
    "710000199003074519", "999999199003074510", "110101199013011234", "412723199003074518",
    "11010119900307", "1101", "", "北京", "１１０１０１１９９００３０７４５１４", "110101199003074514\udc80",
    b"\xff\xfe110101199003074514", b"11010\xb1\xb119900307123", "11010北19900307123",
    "11010京19900307123", "110101abcdefghijkl", "4127231990030745181", "11010119900307451X",
]


@pytest.mark.parametrize("threads", [1, 3])
def test_the_typed_frame_holds_what_query_many_gives_for_every_kind_of_number(threads):
    numbers = MIXED * 200  # enough rows that more than one thread answers them
    frame = idquery.query_frame(pd.Series(numbers), threads=threads)
    assert fields_of(frame) == [tuple(r) for r in idquery.query_many(numbers)]
    for name in frame.columns:
        if frame[name].dtype == "category" and name != "code_status":
            assert list(frame[name].cat.categories) == list(dict.fromkeys(frame[name].dropna())), name
    assert list(frame["code_status"].cat.categories) == list(idquery.CODE_STATUSES)


@pytest.mark.parametrize("missing", [None, np.nan, pd.NA, pd.NaT, np.datetime64("NaT"), np.float32("nan")])
def test_every_missing_value_pandas_knows_gives_a_row_of_missing_values(missing):
    numbers = ["110101991301001", missing, b"341302199001010011"]
    frame = idquery.query_frame(pd.Series(numbers, index=[10, 20, 30], dtype=object))
    assert frame.loc[20].isna().all()
    assert fields_of(frame.loc[[10, 30]].astype({"check_passed": bool, "valid": bool})) == expected_rows(numbers[::2])


@pytest.mark.parametrize(
    "number, born",
    [
        ("110101199003074514", "1990-03-07"),
        (b"110101199003074514", "1990-03-07"),
        ("110101900307451", "1990-03-07"),  # upgraded first
        ("110101200002291234", "2000-02-29"),
        ("110101190002291234", None),  # 1900 was no leap year
        ("110101199013011234", None),
        ("110101199000011234", None),
        ("110101167712311234", None),  # before datetime64[ns] begins
        ("110101167801011234", "1678-01-01"),
        ("110101226112311234", "2261-12-31"),
        ("110101226201011234", None),  # past its end
        ("11010119900307", "1990-03-07"),  # the date is whole: the birth date text is too
        ("1101011990030", None),
        ("110101１９９００３０７4514", None),  # full-width digits make no date text
        ("北京", None),
    ],
)
def test_birth_date_iso_is_the_real_birth_dates_else_nat(number, born):
    for objects in (False, True):
        value = idquery.query_frame(pd.Series([number]), objects=objects)["birth_date_iso"][0]
        assert (pd.isna(value) if born is None else value == pd.Timestamp(born)), (number, value)


def test_codes_outgrow_sixteen_bits_and_keep_their_rows():
    days = pd.date_range("1900-01-01", periods=40_000, freq="D")
    numbers = [f"110101{day:%Y%m%d}123{i % 10}" for i, day in enumerate(days)]
    frame = idquery.query_frame(pd.Series(numbers), threads=3)
    assert len(frame["birth_date"].cat.categories) == 40_000
    assert (frame["birth_date_iso"] == days).all()
    assert fields_of(frame) == [tuple(r) for r in idquery.query_many(numbers)]


def test_anything_but_a_series_of_str_bytes_or_missing_values_is_a_type_error():
    with pytest.raises(TypeError, match="list"):
        idquery.query_frame(["110101199001010017"])
    with pytest.raises(TypeError, match="at index 'b' is int"):
        idquery.query_frame(pd.Series(["110101199001010017", 5], index=["a", "b"]))


@pytest.mark.parametrize("numbers", [[110101199001010017, 11010119900101001], [110101199001010017.0, np.nan]])
def test_a_column_read_as_numbers_is_refused_with_what_to_do(numbers):
    with pytest.raises(TypeError, match=r"dtype (int64|float64).*dtype=\{'id': str\}"):
        idquery.query_frame(pd.Series(numbers))


def test_dask_refuses_a_column_read_as_numbers_when_it_is_asked():
    import dask.dataframe as dd

    import idquery.dask

    column = dd.from_pandas(pd.Series([110101199001010017, 11010119900101001]), npartitions=2)
    with pytest.raises(TypeError, match="query_column.*dtype int64"):
        idquery.dask.query_column(column)

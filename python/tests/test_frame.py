import numpy as np
import pandas as pd
import pytest

import idquery

NUMBERS = ["110101991301001", b"341302199001010011", "", "北京"]


def expected_rows(numbers):
    return [tuple(idquery.query(number)) for number in numbers]


def rows(frame):
    return [tuple(row) for row in frame.itertuples(index=False)]


def test_one_column_per_field_one_row_per_number_index_kept():
    index = pd.Index(["z", "a", "a", "q"], name="person")
    frame = idquery.query_frame(pd.Series(NUMBERS, index=index, name="id"))
    assert tuple(frame.columns) == idquery.FIELDS
    assert frame.index.equals(index)
    assert rows(frame) == expected_rows(NUMBERS)
    assert frame["check_passed"].dtype == bool
    assert all(frame[name].dtype == object for name in idquery.FIELDS if name != "check_passed")


@pytest.mark.parametrize("dtype", [object, "string"])
@pytest.mark.parametrize("missing", [None, np.nan, pd.NA])
def test_a_missing_value_gives_a_row_of_missing_values(dtype, missing):
    numbers = ["110101991301001", missing, "341302199001010011"]
    frame = idquery.query_frame(pd.Series(numbers, index=[10, 20, 30], dtype=dtype))
    assert frame["check_passed"].dtype == "boolean"
    assert frame["check_passed"].isna().tolist() == [False, True, False]
    assert frame.loc[20].drop("check_passed").tolist() == [None] * (len(idquery.FIELDS) - 1)
    kept = frame.loc[[10, 30]]
    assert rows(kept.astype({"check_passed": bool})) == expected_rows(numbers[::2])


def test_many_rows_on_threads_agree_with_query_many():
    numbers = [f"{110101 + i % 5000:06}19900101{i % 1000:03}{i % 10}" for i in range(50_000)]
    numbers[1000] = None
    frame = idquery.query_frame(pd.Series(numbers), threads=4)
    assert frame["check_passed"].isna().sum() == 1
    present = [number for number in numbers if number is not None]
    assert rows(frame.dropna().astype({"check_passed": bool})) == [tuple(r) for r in idquery.query_many(present)]


def test_an_empty_series_gives_an_empty_frame_of_every_column():
    frame = idquery.query_frame(pd.Series([], dtype=object))
    assert tuple(frame.columns) == idquery.FIELDS and len(frame) == 0


def test_anything_but_a_series_of_str_bytes_or_missing_values_is_a_type_error():
    with pytest.raises(TypeError, match="list"):
        idquery.query_frame(["110101199001010017"])
    with pytest.raises(TypeError, match="item 1 is int"):
        idquery.query_frame(pd.Series(["110101199001010017", 5]))

import datetime

import pytest

import idquery


def test_every_made_number_queries_with_the_region_dates_and_sex_asked():
    born = (datetime.date(1980, 2, 28), datetime.date(1980, 3, 1))
    numbers = idquery.make(2000, region="4401", born=born, sex="f", seed=7)
    assert len(set(numbers)) == 2000
    for number in numbers:
        result = idquery.query(number)
        assert result.check_passed, number
        assert result.sex == "女", number
        assert result.province == "广东省", number
        assert result.locality.startswith("(广州市)"), number
        assert "19800228" <= number[6:14] <= "19800301", number
        found = idquery.find(number)
        assert len(found) == 1 and found[0].plausible, number
    assert idquery.make(2000, region="4401", born=born, sex="f", seed=7) == numbers
    assert idquery.make(50, seed=8) != idquery.make(50, seed=9)


def test_the_counties_of_the_table_or_of_the_newest_revision():
    table = idquery.make(20_000, seed=3)
    assert not any(number.startswith(("8888", "90")) for number in table)
    assert all(r.valid for r in idquery.query_many(table))
    # Tianjin's 滨海新区 (120116) came after the table; 塘沽区 (120107) has gone since.
    newest = {number[:6] for number in idquery.make(2000, region="12", seed=3, codes="newest")}
    assert "120116" in newest and "120107" not in newest
    assert "120116" not in {number[:6] for number in idquery.make(2000, region="12", seed=3)}


@pytest.mark.parametrize(
    "kwargs",
    [
        {"region": "1199"},
        {"region": "90"},
        {"region": "120116"},
        {"region": "120107", "codes": "newest"},
        {"codes": "old"},
        {"region": "1"},
        {"sex": "x"},
        {"born": (datetime.date(2001, 1, 1), datetime.date(2000, 1, 1))},
        {"region": "110101", "born": (datetime.date(2000, 1, 1),) * 2, "sex": "m", "n": 501},
    ],
)
def test_what_cannot_be_made_is_a_value_error(kwargs):
    n = kwargs.pop("n", 1)
    with pytest.raises(ValueError):
        idquery.make(n, **kwargs)


@pytest.mark.parametrize(
    "args, kwargs, error, named",
    [
        ((-1,), {}, ValueError, "n"),
        ((2.0,), {}, TypeError, "n"),
        ((2,), {"region": 4401}, TypeError, "region"),
        ((2,), {"born": ("1990-01-01", "1990-12-31")}, TypeError, "born"),
        ((2,), {"born": datetime.date(1990, 1, 1)}, TypeError, "born"),
        ((2,), {"seed": "a"}, TypeError, "seed"),
    ],
)
def test_arguments_of_the_wrong_kind_name_the_argument(args, kwargs, error, named):
    with pytest.raises(error, match=rf"\b{named}\b") as raised:
        idquery.make(*args, **kwargs)
    assert "_make" not in str(raised.value)


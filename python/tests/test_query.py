import datetime
import pickle
import threading

import pytest

import idquery

# The answers idquery-cli's manual shows for these numbers.
UPGRADED = ("110101991301001", "升为18位为:", "110101199913010018", True, "成功", "green", "1999年13月01日", "男", "北京市", "(市辖区)东城区",
            False, "date", "110101", "current", 2002, 2021, "2002-2016,2021", "北京市", "", "东城区", None, "M")
FAILED = ("341302199001010011", "", "", False, "失败", "red", "1990年01月01日", "男", "安徽省", "(宿州市)埇桥区",
          False, "check", "341302", "current", 2002, 2021, "2002-2016,2021", "安徽省", "宿州市", "埇桥区",
          datetime.date(1990, 1, 1), "M")
# The fields whose values are no text of the number's own type.
TYPED = {"check_passed", "check_color", "valid", "reason", "code_status", "code_first_year", "code_last_year",
         "birth_date_iso", "sex_code"}


@pytest.mark.parametrize("expected", [UPGRADED, FAILED])
def test_str_in_str_out(expected):
    number = expected[0]
    result = idquery.query(number)
    assert tuple(result) == expected
    assert result.input is number
    assert result.as_dict() == dict(zip(idquery.FIELDS, expected))
    assert result.province == expected[idquery.FIELDS.index("province")]


@pytest.mark.parametrize("expected", [UPGRADED, FAILED])
def test_bytes_in_gbk_bytes_out(expected):
    number = expected[0].encode()
    result = idquery.query(number)
    assert result.input is number
    for name, value in zip(idquery.FIELDS, expected):
        got = getattr(result, name)
        if isinstance(value, str) and name not in TYPED:
            assert got == value.encode("gbk"), name
        else:
            assert got == value, name


def test_a_str_with_lone_surrogates_is_queried_as_with_the_replacement_character():
    # As surrogateescape decoding leaves undecodable bytes.
    number = b"\xff110101199001010017".decode("utf-8", "surrogateescape")
    assert idquery.query(number) == idquery.query("\ufffd110101199001010017")
    assert idquery.query("11010119900101001\udc80").input == "11010119900101001\ufffd"
    # High and low surrogates, alone or as a pair a str holds apart, each one replacement.
    split = idquery.query("\ud800\udfff110101199001010")
    assert split == idquery.query("\ufffd\ufffd110101199001010")
    assert split.input == "\ufffd\ufffd110101199001010"


@pytest.mark.parametrize(
    "number",
    [
        "",
        b"",
        "1101011990\x0001001x",
        b"\x00" * 18,
        b"\xff\xfe\x81\x30\x81",  # not GBK
        b"\xe4\xb8\xad110101199001010017",  # UTF-8, not GBK
        "😀" * 15,  # no GBK character at all
        "1" * 1_000_000,
        "北京" * 500_000,
        b"\x81" * 1_000_001,
    ],
    ids=repr,
)
def test_bad_input_gives_a_result_of_its_own_type(number):
    result = idquery.query(number)
    assert result.input == number
    kind = type(number)
    assert all(type(text) is kind for name, text in result.as_dict().items() if name not in TYPED)
    assert result.check_color in ("green", "red")


@pytest.mark.parametrize("number", [None, 110101199001010017, 1.5, ["110101199001010017"], bytearray(b"1"), memoryview(b"1")])
def test_anything_but_str_or_bytes_is_a_type_error_naming_its_type(number):
    with pytest.raises(TypeError, match=type(number).__name__):
        idquery.query(number)
    with pytest.raises(TypeError, match=f"item 1 is {type(number).__name__}"):
        idquery.query_many(["110101199001010017", number])


@pytest.mark.parametrize("numbers", ["110101199001010017", b"110101199001010017", 5, None])
def test_query_many_refuses_a_single_number_or_a_non_iterable(numbers):
    with pytest.raises(TypeError):
        idquery.query_many(numbers)


def mixed_numbers(count):
    numbers = []
    for i in range(count):
        number = f"{110101 + i % 7000:06}{1930 + i % 80}{i % 12 + 1:02}{i % 28 + 1:02}{i % 1000:03}{'0123456789X'[i % 11]}"
        numbers.append(number[:15] if i % 5 == 0 else number.encode() if i % 3 == 0 else number)
    return numbers


def test_query_many_answers_any_iterable_in_order_as_query_does():
    numbers = mixed_numbers(3000)
    expected = [idquery.query(number) for number in numbers]
    assert idquery.query_many(numbers) == expected
    assert idquery.query_many(iter(numbers)) == expected
    assert idquery.query_many(tuple(numbers)) == expected
    assert idquery.query_many(number for number in numbers) == expected
    assert idquery.query_many([]) == []


def test_threads_give_the_same_answers():
    numbers = mixed_numbers(100_000)  # enough numbers for many threads
    one = idquery.query_many(numbers, threads=1)
    assert one == [idquery.query(number) for number in numbers]
    assert idquery.query_many(numbers, threads=7) == one
    assert idquery.query_many(numbers) == one
    with pytest.raises(ValueError):
        idquery.query_many(numbers, threads=0)
    # A bad item in a later chunk, while the chunk before it is being answered.
    with pytest.raises(TypeError, match="item 70000 is int"):
        idquery.query_many(numbers[:70000] + [5], threads=4)


def test_python_threads_may_query_at_once():
    numbers = mixed_numbers(40_000)
    expected = idquery.query_many(numbers, threads=1)
    answers = [None] * 4

    def work(i):
        answers[i] = idquery.query_many(numbers, threads=2)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert answers == [expected] * 4


@pytest.mark.parametrize("number", ["110101991301001", b"341302199001010011", "1\udc80"])
def test_a_result_pickles_and_shows_its_fields(number):
    result = idquery.query(number)
    assert pickle.loads(pickle.dumps(result)) == result
    assert type(pickle.loads(pickle.dumps(result))) is idquery.Result
    assert repr(result).startswith("idquery.Result(input=")
    assert tuple(result.as_dict()) == idquery.FIELDS

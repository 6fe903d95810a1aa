import pytest

import idquery

TEXT = "id: 110101199003074514, 名：１１０１０１９００３０７４５１ 110101199003074515 110101 19900307 4514"


def test_find_gives_str_indices_the_text_as_written_and_the_query():
    found = idquery.find(TEXT)
    assert [(f.start, f.end, f.text, f.plausible) for f in found] == [
        (4, 22, "110101199003074514", True),
        (26, 41, "１１０１０１９００３０７４５１", True),
        (42, 60, "110101199003074515", False),
    ]
    for f in found:
        assert TEXT[f.start : f.end] == f.text
    assert found[1].result.upgraded_number == "110101199003074514"
    assert found[2].result.check_text == "失败"
    spaced = idquery.find(TEXT, spaced=True)[3]
    assert (spaced.text, spaced.result.input, spaced.plausible) == ("110101 19900307 4514", "110101199003074514", True)


def test_find_in_gbk_bytes_gives_byte_offsets():
    data = TEXT.encode("gbk")
    found = idquery.find(data)
    assert [data[f.start : f.end].decode("gbk") for f in found] == [f.text for f in idquery.find(TEXT)]
    assert found[1].result.province == "北京市".encode("gbk")


def test_mask_changes_only_the_masked_characters():
    assert idquery.mask(TEXT) == (
        "id: 110101********4514, 名：１１０１０１＊＊＊＊＊７４５１ 110101********4515 110101 19900307 4514"
    )
    assert idquery.mask(TEXT, plausible_only=True) == (
        "id: 110101********4514, 名：１１０１０１＊＊＊＊＊７４５１ 110101199003074515 110101 19900307 4514"
    )
    assert idquery.mask(TEXT, keep=(0, 1), mask_char="#", spaced=True) == (
        "id: #################4, 名：＃＃＃＃＃＃＃＃＃＃＃＃＃＃１ #################5 ###### ######## ###4"
    )
    data = TEXT.encode("gbk")
    assert idquery.mask(data) == idquery.mask(TEXT).encode("gbk")
    lone = "\udc80110101199003074514"
    assert idquery.mask(lone) == "\udc80110101********4514"


GRADED = "110101199003074515, 110101199003074514, 身份证 110101199003074515"


def test_find_grades_and_mask_hides_only_what_is_sure_enough():
    assert [f.confidence for f in idquery.find(GRADED)] == ["low", "medium", "high"]
    assert [f.confidence for f in idquery.find(GRADED.encode("gbk"))] == ["low", "medium", "high"]
    assert idquery.mask(GRADED, min_confidence="medium") == (
        "110101199003074515, 110101********4514, 身份证 110101********4515"
    )
    assert idquery.mask(GRADED, min_confidence="high", replace_with="[身份证号]") == (
        "110101199003074515, 110101199003074514, 身份证 [身份证号]"
    )
    assert idquery.mask(GRADED.encode("gbk"), replace_with="[号]".encode("gbk")) == (
        "[号], [号], 身份证 [号]".encode("gbk")
    )
    assert idquery.mask(GRADED, replace_with="") == idquery.mask(GRADED)


@pytest.mark.parametrize(
    "call",
    [
        lambda: idquery.find(1),
        lambda: idquery.mask(None),
        lambda: idquery.mask(GRADED, replace_with=b"[id]"),
    ],
)
def test_other_types_are_a_type_error(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("keep", [(1.5, 2), 5, (1, 2, 3), (True, 4)])
def test_a_keep_of_other_types_is_a_type_error_that_names_keep(keep):
    with pytest.raises(TypeError, match="keep") as raised:
        idquery.mask(TEXT, keep=keep)
    assert "_mask" not in str(raised.value)


@pytest.mark.parametrize("kwargs", [{"keep": (-1, 4)}, {"keep": (10, 5)}, {"keep": (18, 0)}, {"mask_char": " "}, {"mask_char": "**"}, {"mask_char": "é"}, {"min_confidence": "certain"}])
def test_bad_mask_arguments_are_a_value_error(kwargs):
    with pytest.raises(ValueError):
        idquery.mask(TEXT, **kwargs)


@pytest.mark.parametrize("check", ["X", "x", "Ｘ", "ｘ"])
@pytest.mark.parametrize("digits", ["11010119800101007", "１１０１０１１９８００１０１００７"])
def test_find_is_plausible_just_when_its_query_passes_with_any_form_of_x(digits, check):
    for text in (f"号 {digits}{check}。", f"号 {digits[:-1]}8{check}。"):
        for data in (text, text.encode("gbk")):
            [found] = idquery.find(data)
            passed = found.result.check_text == ("成功" if isinstance(data, str) else "成功".encode("gbk"))
            assert found.plausible == passed, (data, found)
    assert idquery.find(f"{digits}{check}")[0].plausible

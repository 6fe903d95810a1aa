"""Pseudonyms from mask(), against the fixture whose surrogates idquery-cli and the C and C++
interfaces give too (tests/lib/pseudonym)."""

import pathlib
import subprocess

import pytest

import idquery

FIXTURE = pathlib.Path(__file__).resolve().parents[2] / "tests" / "lib" / "pseudonym"
KEY = (FIXTURE / "key").read_bytes()
TEXT = (FIXTURE / "text.txt").read_text(encoding="utf-8")
KEEPS = {"": "surrogates.txt", "region,year": "surrogates-kept.txt"}


@pytest.mark.parametrize("keep", KEEPS)
def test_the_command_line_tool_and_the_module_give_the_fixtures_surrogates(cli, keep):
    expected = (FIXTURE / KEEPS[keep]).read_text(encoding="utf-8")
    options = ["--pseudonym-keep", keep] if keep else []
    run = subprocess.run([cli, "--mask", "--spaced", "--pseudonymize", str(FIXTURE / "key"), *options, str(FIXTURE / "text.txt")], capture_output=True)
    assert (run.returncode, run.stderr) == (0, b"")
    assert run.stdout.decode() == expected
    assert idquery.mask(TEXT, spaced=True, pseudonym_key=KEY, pseudonym_keep=keep) == expected
    assert idquery.mask(TEXT.encode("gbk"), spaced=True, pseudonym_key=bytearray(KEY), pseudonym_keep=keep.split(",") if keep else ()) == expected.encode("gbk")


def test_another_key_gives_other_surrogates_each_passing_its_check():
    copy = idquery.mask(TEXT, spaced=True, pseudonym_key=b"another key, 16 bytes or more")
    assert copy != (FIXTURE / "surrogates.txt").read_text(encoding="utf-8")
    found = idquery.find(copy, spaced=True)
    assert len(found) == len(idquery.find(TEXT, spaced=True)) == 8
    assert all(f.result.check_passed and f.plausible for f in found)


@pytest.mark.parametrize(
    "kwargs, error",
    [
        ({"pseudonym_key": KEY[:15]}, ValueError),
        ({"pseudonym_key": KEY.decode()}, TypeError),
        ({"pseudonym_key": KEY, "replace_with": "[id]"}, ValueError),
        ({"pseudonym_keep": "region"}, ValueError),
        ({"pseudonym_key": KEY, "pseudonym_keep": "region,day"}, ValueError),
        ({"pseudonym_key": KEY, "pseudonym_keep": 1}, TypeError),
    ],
)
def test_a_short_key_or_misused_keywords_are_an_error_that_never_shows_the_key(kwargs, error):
    with pytest.raises(error) as raised:
        idquery.mask(TEXT, **kwargs)
    assert KEY[:15].decode() not in str(raised.value)


def test_the_command_line_tool_refuses_a_short_key_without_showing_it(cli, tmp_path):
    short = tmp_path / "short"
    short.write_bytes(KEY[:15])
    run = subprocess.run([cli, "--mask", "--pseudonymize", str(short)], input=TEXT.encode(), capture_output=True)
    assert run.returncode == 2 and run.stdout == b""
    assert b"15 bytes" in run.stderr and KEY[:15] not in run.stderr

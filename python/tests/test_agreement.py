"""The module's answers against idquery-cli's, on the benchmark's million numbers and on random
bytes, in both encodings."""

import datetime
import json
import random
import re
import subprocess

import idquery

PASSED = idquery.FIELDS.index("check_passed")
NINE = idquery.FIELDS.index("locality") + 1  # the window's fields, those of the TSV
COLOR = idquery.FIELDS.index("check_color")  # a str, also in a result of bytes


def cli_output(cli, data, *options):
    # Status 1: some input was not valid UTF-8, and was reported.
    run = subprocess.run([cli, *options], input=data, capture_output=True)
    assert run.returncode in (0, 1), run.stderr
    return run.stdout


def check_agreement_in_tsv(cli, lines, encoding):
    """The TSV idquery-cli writes for the lines, against the same written from the module's
    results: all fields but check_passed, which check_color stands for."""
    data = b"".join(line + b"\n" for line in lines)
    # The lines hold no backslash, tab, CR or LF, so \xHH, for a GBK byte that starts no
    # character, is the only escape the output can hold.
    assert b"\\" not in data and b"\t" not in data and b"\r" not in data
    output = re.sub(rb"\\x([0-9A-F]{2})", lambda m: bytes([int(m[1], 16)]), cli_output(cli, data, "--encoding", encoding))
    if encoding == "gbk":
        results = idquery.query_many(lines)
        ours = b"".join(b"\t".join(r[:PASSED] + r[PASSED + 1 : COLOR] + (r.check_color.encode(),) + r[COLOR + 1 : NINE]) + b"\n" for r in results)
    else:
        results = idquery.query_many(data.decode().splitlines())
        ours = "".join("\t".join(r[:PASSED] + r[PASSED + 1 : NINE]) + "\n" for r in results).encode()
    if ours != output:
        mismatch = next(i for i, (a, b) in enumerate(zip(ours.split(b"\n"), output.split(b"\n"))) if a != b)
        assert ours.split(b"\n")[mismatch] == output.split(b"\n")[mismatch], f"line {mismatch + 1}: {lines[mismatch]!r}"
        assert len(ours) == len(output)


def test_the_million_numbers_in_utf8(cli, million_numbers):
    check_agreement_in_tsv(cli, million_numbers.read_bytes().splitlines(), "utf-8")


def test_the_million_numbers_in_gbk(cli, million_numbers):
    lines = million_numbers.read_text(encoding="utf-8").encode("gbk").splitlines()
    check_agreement_in_tsv(cli, lines, "gbk")


def random_lines(count, seed):
    """Random bytes without line ends, tabs and backslashes: some mangled numbers, some noise."""
    rng = random.Random(seed)
    alphabet = bytes(b for b in range(256) if b not in b"\n\r\t\\")
    numbers = idquery.query_many(["110101199001010017", "440106198202020555", "632801850101001"])
    lines = [b"110101199001010017"]  # so that no line opens the input with a byte order mark
    for _ in range(count):
        if rng.randrange(2):
            line = bytearray(rng.choice(numbers).input.encode())
            for _ in range(rng.randint(1, 3)):
                line[rng.randrange(len(line))] = rng.choice(alphabet)
        else:
            line = bytes(rng.choice(alphabet) for _ in range(rng.randint(0, 40)))
        lines.append(bytes(line))
    return lines


def test_random_bytes_as_gbk(cli):
    check_agreement_in_tsv(cli, random_lines(30_000, 1), "gbk")


def as_json(result):
    """The result as idquery-cli's JSON gives it: no check_color, the date as YYYY-MM-DD."""
    return {
        k: v.isoformat() if isinstance(v, datetime.date) else v
        for k, v in result.as_dict().items()
        if k != "check_color"
    }


def test_random_bytes_as_utf8_with_each_ill_formed_sequence_replaced(cli):
    # Ill-formed UTF-8 cannot be a str: decoded with U+FFFD for each ill-formed sequence, it must
    # be answered as idquery-cli answers the bytes themselves.
    lines = random_lines(30_000, 2)
    results = idquery.query_many([line.decode("utf-8", "replace") for line in lines])
    output = cli_output(cli, b"".join(line + b"\n" for line in lines), "--format", "json")
    answers = [json.loads(line) for line in output.splitlines()]
    assert len(answers) == len(results)
    mismatches = [(r, a) for r, a in zip(results, answers) if as_json(r) != a]
    assert mismatches[:3] == []

"""Writes a file of mixed idquery-cli inputs: numbers of every length, x and X, letters, Chinese
in UTF-8 and GBK, invalid GBK and UTF-8, field separators, NUL, CR LF and a last line without a
line feed. The same seed gives the same bytes."""

import random
import sys

REGIONS = [b"110101", b"341302", b"900004", b"500101", b"450100", b"530922", b"999999"]
NAMES = ["北京市东城区", "埇桥区", "重庆", "（市辖区）", "€", "😀", "한국"]
ODD_LINES = [
    b"", b"x", b"X", b"\t", b"a,b\"c\\d\te", b"=1+2", b"\x00\x00", b"\xef\xbb\xbf110101",
    b"\x81", b"\x81\x30", b"\x81\x7f1", b"\xa1\xa1", b"\xff\xfe", b"\xc3", b"\xe4\xb8",
    b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xc0\x80", "输入身份证号码".encode("utf-8"),
]


def number(rng):
    digits = rng.choice(REGIONS) + bytes(rng.choice(b"0123456789") for _ in range(12))
    length = rng.choice([15, 17, 18, 18, 18, 19])
    text = digits[:length]
    if length == 18 and rng.random() < 0.3:
        text = text[:17] + rng.choice([b"x", b"X"])
    return text


def line(rng):
    kind = rng.random()
    if kind < 0.6:
        return number(rng)
    if kind < 0.75:
        return rng.choice(ODD_LINES)
    name = rng.choice(NAMES)
    encoding = rng.choice(["utf-8", "gbk"])
    encoded = name.encode(encoding, errors="replace")
    return rng.choice(REGIONS) + encoded + number(rng)[6:]


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 9)
    lines = [line(rng) for _ in range(3000)]
    ends = [b"\n", b"\n", b"\n", b"\r\n"]
    body = b"".join(text + rng.choice(ends) for text in lines)
    sys.stdout.buffer.write(b"\xef\xbb\xbf" + body + b"110101199001010011")


if __name__ == "__main__":
    main()

"""Writes the batch benchmark's input: identity numbers, one per line, UTF-8.

For each line, nine in ten are a code of the built-in table (read from `idquery-cli --table`)
with a birth date, a sequence number and its check character, as an 18-character number or in
its 15-character form; the tenth is a random text: digits of other lengths, letters or Chinese.
The seed is fixed, so every run writes the same file.
"""

import argparse
import random
import subprocess

WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]  # GB 11643-1999, ISO 7064 MOD 11-2
CHECK = "10x98765432"


def check_character(body):
    return CHECK[sum(int(d) * w for d, w in zip(body, WEIGHTS)) % 11]


def random_text(rng):
    kind = rng.randrange(3)
    if kind == 0:
        length = rng.choice([n for n in range(25) if n not in (15, 18)])
        return "".join(rng.choice("0123456789") for _ in range(length))
    if kind == 1:
        return "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(rng.randint(1, 20)))
    return rng.choice(["输入身份证号码", "北京", "查询", "广西壮族"]) + str(rng.randrange(10**6))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("cli", help="path of idquery-cli")
    parser.add_argument("output")
    parser.add_argument("--lines", type=int, default=1_000_000)
    args = parser.parse_args()

    table = subprocess.run([args.cli, "--table"], check=True, capture_output=True, text=True).stdout
    codes = [row[:6] for row in table.splitlines() if row[:6].isdigit() and len(row) >= 6]
    rng = random.Random(20061231)
    with open(args.output, "w", encoding="utf-8") as out:
        for _ in range(args.lines):
            if rng.randrange(10) == 9:
                out.write(random_text(rng) + "\n")
                continue
            code = rng.choice(codes)
            date = f"{rng.randint(1930, 2009)}{rng.randint(1, 12):02}{rng.randint(1, 28):02}"
            sequence = f"{rng.randrange(1000):03}"
            if rng.randrange(2):
                body = code + date + sequence
                out.write(body + check_character(body) + "\n")
            else:
                out.write(code + date[2:] + sequence + "\n")


if __name__ == "__main__":
    main()

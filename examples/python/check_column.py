"""Checks the identity numbers of a CSV file's column with idquery and pandas.

    check_column.py people.csv id          # prints the rows whose number fails the check

The answers are joined to the file's own columns, so every row keeps its name or key.
"""

import sys

import pandas as pd

import idquery


def main(path, column):
    # Numbers are text: as numbers, a trailing X or a leading zero would be lost.
    people = pd.read_csv(path, dtype={column: "string"}, keep_default_na=False, na_values=[""])
    answers = idquery.query_frame(people[column])
    # A missing number (an empty field) has a missing check_passed: it is no failed number.
    failed = ~answers.check_passed.fillna(True).astype(bool)
    print(people.join(answers[["check_text", "birth_date", "province", "locality"]])[failed].to_csv(index=False), end="")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} FILE.csv COLUMN   (prints the rows whose number in COLUMN fails the check)")
    sys.exit(main(*sys.argv[1:]))

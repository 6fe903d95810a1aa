"""The SQLite extension through Python's sqlite3 module: test_sqlite.py EXTENSION CLI CASES."""

import json
import sqlite3
import subprocess
import sys
import unittest

EXTENSION, CLI, CASES = sys.argv[1:4]


def connect():
    db = sqlite3.connect(":memory:")
    db.enable_load_extension(True)
    db.load_extension(EXTENSION)
    db.enable_load_extension(False)
    return db


class CaseTable(unittest.TestCase):
    """Every case answered as idquery-cli's JSON answers it, field by field."""

    def test_answers_are_the_cli_json(self):
        with open(CASES, encoding="utf-8") as f:
            numbers = f.read().splitlines()
        cli = subprocess.run([CLI, "--format", "json", CASES], capture_output=True,
                             check=True).stdout.decode().splitlines()
        db = connect()
        db.execute("CREATE TABLE t(n TEXT)")
        db.executemany("INSERT INTO t VALUES (?)", [(n,) for n in numbers])
        answers = [row[0] for row in db.execute("SELECT idquery(n) FROM t ORDER BY rowid")]
        self.assertEqual(len(answers), len(numbers))
        for number, answer, expected in zip(numbers, answers, cli):
            self.assertEqual(answer, expected, number)
            # Each field's own function gives the JSON's value; json_extract reads the JSON.
            for name, value in json.loads(expected).items():
                if name == "input":
                    continue
                got = db.execute(f"SELECT idquery_{name}(?), json_extract(idquery(?), '$.{name}')",
                                 (number, number)).fetchone()
                want = int(value) if isinstance(value, bool) else value
                self.assertEqual(got, (want, want), (number, name))


class Functions(unittest.TestCase):
    def setUp(self):
        self.db = connect()

    def one(self, sql, *args):
        return self.db.execute(sql, args).fetchone()[0]

    def test_null_in_null_out(self):
        for function in ("idquery", "idquery_valid", "idquery_mask", "idquery_find",
                         "idquery_province", "idquery_check_passed", "idquery_make"):
            self.assertIsNone(self.one(f"SELECT {function}(NULL)"), function)
        self.assertIsNone(self.one("SELECT idquery_mask('110101199003074514', NULL)"))

    def test_valid(self):
        cases = [
            ("110101199003074514", 1),
            ("11010519491231002X", 1),
            ("11010519491231002x", 1),
            ("１１０１０１１９９００３０７４５１４", 0),   # full-width digits, as valid answers them
            ("110101900307451", 1),                   # 15 digits: no check character
            ("110101199003074515", 0),                # wrong check character
            ("110101209901010017", 0),                # born after today
            ("110101199002304517", 0),                # 30 February
            ("999999199003074514", 0),                # no code of the table
            (" 110101199003074514", 0),               # more than the number
            ("", 0),
        ]
        for number, valid in cases:
            self.assertEqual(self.one("SELECT idquery_valid(?)", number), valid, number)
        # An integer column reads as its digits.
        self.assertEqual(self.one("SELECT idquery_valid(110101199003074514)"), 1)

    def test_mask(self):
        text = "Zhang San 110101199003074514, tel 13800138000; 110101209901010017"
        self.assertEqual(self.one("SELECT idquery_mask(?)", text),
                         "Zhang San 110101********4514, tel 13800138000; 110101********0017")
        self.assertEqual(self.one("SELECT idquery_mask(?, 3, 2, '#', 1)", text),
                         "Zhang San 110#############14, tel 13800138000; 110101209901010017")
        self.assertEqual(self.one("SELECT idquery_mask('１１０１０１１９９００３０７４５１４')"),
                         "１１０１０１＊＊＊＊＊＊＊＊４５１４")
        for bad in ("SELECT idquery_mask('x', -1)", "SELECT idquery_mask('x', 8, 7)",
                    "SELECT idquery_mask('x', 6, 4, '**')", "SELECT idquery_mask('x', 6, 4, ' ')",
                    "SELECT idquery_mask('x', 6, 4, '')"):
            with self.assertRaisesRegex(sqlite3.OperationalError, "idquery_mask: "):
                self.one(bad)

    def test_find_gives_places_substr_reads(self):
        text = "甲 110101199003074514，１１０１０１１９９００３０７４５１４ 110101209901010017"
        found = self.db.execute(
            "SELECT json_extract(value, '$.start'), json_extract(value, '$.length'), "
            "json_extract(value, '$.number'), json_extract(value, '$.plausible'), "
            "substr(?1, json_extract(value, '$.start'), json_extract(value, '$.length')) "
            "FROM json_each(idquery_find(?1))", (text,)).fetchall()
        self.assertEqual(found, [
            (3, 18, "110101199003074514", 1, "110101199003074514"),
            (22, 18, "１１０１０１１９９００３０７４５１４", 1, "１１０１０１１９９００３０７４５１４"),
            (41, 18, "110101209901010017", 0, "110101209901010017"),
        ])
        self.assertEqual(self.one("SELECT idquery_find('no number')"), "[]")

    def test_make(self):
        made = [row[0] for row in self.db.execute(
            "SELECT value FROM json_each(idquery_make(50, '4401', '1990-01-01', '1990-12-31', 'f', 7))")]
        self.assertEqual(len(set(made)), 50)
        cli = subprocess.run([CLI, "--make", "50", "--region", "4401", "--born",
                              "1990-01-01..1990-12-31", "--sex", "f", "--seed", "7"],
                             capture_output=True, check=True).stdout.decode().split()
        self.assertEqual(made, cli)
        for number in made:
            self.assertEqual(self.one("SELECT idquery_valid(?)", number), 1, number)
        self.assertEqual(self.one("SELECT json_array_length(idquery_make(3))"), 3)
        for bad in ("idquery_make(1, '99')", "idquery_make(1, NULL, '1990-02-30')",
                    "idquery_make(1, NULL, '1990-02-01', '1990-01-01')",
                    "idquery_make(1, NULL, NULL, NULL, 'x')", "idquery_make(-1)"):
            with self.assertRaisesRegex(sqlite3.OperationalError, "idquery_make: "):
                self.one("SELECT " + bad)

    def test_determinism_is_declared_truthfully(self):
        # An index may be built on a function of the number alone, not on one that reads today.
        self.db.execute("CREATE TABLE t(n TEXT)")
        self.db.execute("CREATE INDEX by_place ON t(idquery_province(n), idquery_code_status(n), "
                        "idquery_birth_date_iso(n), idquery_code_first_year(n))")
        for function in ("idquery(n)", "idquery_valid(n)", "idquery_reason(n)", "idquery_mask(n)",
                         "idquery_find(n)"):
            with self.assertRaisesRegex(sqlite3.OperationalError, "non-deterministic"):
                self.db.execute(f"CREATE INDEX bad ON t({function})")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

"""The table generator's rules, on a small list instead of the official one."""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

import make_table

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture-divisions.tsv")
SP = "\u3000"


class DivisionRowsTest(unittest.TestCase):
    def setUp(self):
        self.entries = make_table.read_division_list(FIXTURE)
        self.names = dict(self.entries)

    def rows_of(self, code):
        return make_table.standard_rows(code, self.names[code], self.names)

    def test_separator_run_gives_the_level(self):
        cases = [
            ("110000", "110000" + SP + "北京市"),           # province
            ("110100", "110100" + SP * 2 + "市辖区"),       # group row of a municipality
            ("110101", "110101" + SP * 3 + "东城区"),       # district of a municipality
            ("110200", "110200" + SP * 2 + "县"),           # one-character group row
            ("130100", "130100" + SP * 2 + "石家庄市"),     # prefecture-level city
            ("130101", "130101" + SP * 3 + "市辖区"),       # the city's own 市辖区 row
            ("130102", "130102" + SP * 4 + "长安区"),       # district after it
            ("130121", "130121" + SP * 3 + "井陉县"),       # county of the same city
            ("130181", "130181" + SP * 3 + "辛集市"),       # county-level city
            ("530402", "530402" + SP * 3 + "红塔区"),       # district of a city without 市辖区
        ]
        for code, row in cases:
            with self.subTest(code=code):
                self.assertEqual(self.rows_of(code), [row])

    def test_two_character_names_hold_an_inner_ideographic_space(self):
        self.assertEqual(self.rows_of("120225"), ["120225" + SP * 3 + "蓟" + SP + "县"])
        self.assertEqual(make_table.spell_name("城区"), "城" + SP + "区")
        self.assertEqual(make_table.spell_name("县"), "县")
        self.assertEqual(make_table.spell_name("密云县"), "密云县")

    def test_deviating_rows_keep_their_own_form(self):
        self.assertEqual(self.rows_of("130682"), ["130682" + SP * 3 + "***市"])
        self.assertEqual(self.rows_of("220604"), ["220604" + SP * 3 + "  江源区"])

    def test_long_name_is_cut_onto_a_continuation_row(self):
        self.assertEqual(self.rows_of("530428"),
                         ["530428" + SP * 3 + "元江哈尼族彝族傣族自治", "县"])

    def test_moved_row_follows_its_named_row(self):
        codes = [code for code, _ in make_table.order_entries(self.entries)]
        self.assertEqual(codes[codes.index("220503"):codes.index("220503") + 3],
                         ["220503", "220604", "220521"])

    def test_provinces_end_in_an_empty_row_and_yunnan_alternates(self):
        rows = make_table.build_table(self.entries)
        self.assertEqual(rows[0], make_table.SIGNATURE_LINE)
        self.assertEqual(rows[rows.index("120000" + SP + "天津市") - 1], "")
        yunnan = rows.index("530000" + SP + "云南省")
        self.assertEqual(rows[yunnan:yunnan + 6], [
            "530000" + SP + "云南省", "",
            "530400" + SP * 2 + "玉溪市", "",
            "530402" + SP * 3 + "红塔区", ""])
        self.assertEqual(rows[-1], "")


class DivisionListTest(unittest.TestCase):
    def read(self, text):
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".tsv",
                                         delete=False) as source:
            source.write(text)
        self.addCleanup(os.remove, source.name)
        return make_table.read_division_list(source.name)

    def test_reads_pairs_after_the_header(self):
        self.assertEqual(self.read("code\tname\n110000\t北京市\r\n"), [("110000", "北京市")])

    def test_rejects_a_malformed_list_naming_the_line(self):
        for text, message in [
            ("110000\t北京市\n", "header"),
            ("code\tname\n11000\t北京市\n", ":2:"),
            ("code\tname\n110000\n", ":2:"),
            ("code\tname\n110000\t北京市\n110000\t北京市\n", "occurs twice"),
        ]:
            with self.subTest(text=text):
                with self.assertRaisesRegex(make_table.TableError, message):
                    self.read(text)


class CommandTest(unittest.TestCase):
    def test_an_incomplete_list_fails_loudly_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "divisions.txt")
            run = subprocess.run(
                [sys.executable, make_table.__file__, FIXTURE, "-o", output],
                capture_output=True, text=True, check=False)
            self.assertEqual(run.returncode, 1)
            self.assertIn("rows: ", run.stderr)
            self.assertFalse(os.path.exists(output))

    def test_a_missing_list_is_an_error_not_a_crash(self):
        with contextlib.redirect_stderr(io.StringIO()) as errors:
            self.assertEqual(make_table.main(["/nonexistent/list.tsv", "-o", os.devnull]), 1)
        self.assertIn("/nonexistent/list.tsv", errors.getvalue())


if __name__ == "__main__":
    unittest.main()

// idquery-cli on records of CSV and TSV: the number is taken from one column, and every record
// comes out with its own fields and the answer after them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace idq {
namespace {

using test::Fields;
using test::Gbk;
using test::Lines;
using test::RunOnBeijing;
using test::TTempFile;

// The fields from check text to locality for 110101209901010017, in UTF-8 with commas. The two
// empty upgrade fields are not part of it, so the tests write them in front.
constexpr char kBeijingAnswer[] = "成功,green,2099年01月01日,男,北京市,(市辖区)东城区";

// The CSV answer to a line after its input, e.g. ",,,失败,red,…\r\n" for an empty line.
std::string CsvAnswerOf(const std::string& line) {
  // Works for a line that CSV writes without quotes. For a,b the output starts with the longer
  // "a,b" in quotes, and cutting off line.size() bytes would leave part of the input in the
  // answer.
  const std::string answer = RunOnBeijing({"--format", "csv"}, line + "\n").out;
  return answer.substr(line.size());
}

// The line ends are mixed on purpose of the input: carriage return and line feed, line feed alone,
// and none after the last record. A line feed in quotes belongs to its field.
TEST(TableInput, ReadsCsvRecordsWithQuotedCommasQuotesAndLineBreaks) {
  const std::string input =
      "name,id\r\n"
      "\"Zhang, San\",110101209901010017\r\n"
      "\"say \"\"hi\"\"\nthere\",\"110101991301001\"\n"
      "Li,110101209901010017";
  const test::TCliRun run = RunOnBeijing(
      {"--input-format", "csv", "--input-header", "--column", "id", "--format", "csv"}, input);
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  // The fields are written anew and not copied: the number that came in quotes needs none and
  // loses them, while the name with a comma and the one with quotes and a line break are quoted
  // again. The column name id takes the place that "input" has for plain lines.
  EXPECT_EQ(run.out,
            "name,id,upgrade_notice,upgraded_number,check_text,check_color,birth_date,sex,"
            "province,locality\r\n"
            "\"Zhang, San\",110101209901010017,,," +
                std::string(kBeijingAnswer) +
                "\r\n"
                "\"say \"\"hi\"\"\nthere\",110101991301001,升为18位为:,110101199913010018,成功,"
                "green,1999年13月01日,男,北京市,(市辖区)东城区\r\n"
                "Li,110101209901010017,,," +
                kBeijingAnswer + "\r\n");

  // The same records as TSV, one line each, and as JSON lines with the fields as "record".
  const std::vector<std::string> tsv =
      Lines(RunOnBeijing({"--input-format", "csv", "--column", "2"}, input).out);
  // Without --input-header the first record is answered like the rest, so four records give four
  // lines and the name with the line break is at index 2.
  ASSERT_EQ(tsv.size(), 4u);
  // TSV needs no quoting, so the quotes stand bare, and the line break becomes a backslash and an
  // n to keep the record on one line.
  EXPECT_EQ(Fields(tsv[2])[0], "say \"hi\"\\nthere");
  const std::vector<std::string> json = Lines(
      RunOnBeijing({"--input-format", "csv", "--input-header", "--format", "json", "--column", "2"},
                   input)
          .out);
  ASSERT_EQ(json.size(), 3u);  // JSON lines have no header
  const nlohmann::json record = nlohmann::json::parse(json[0]);
  // A braced list of two strings makes a JSON array here, not an object, since its elements are
  // not themselves pairs.
  EXPECT_EQ(record["record"], (nlohmann::json{"Zhang, San", "110101209901010017"}));
  EXPECT_EQ(record["input"], "110101209901010017");
  EXPECT_EQ(record["check_passed"], true);
}

// A carriage return is dropped only right before the line feed that ends the record. In quotes, or
// in the middle of a bare field, it is data: TSV escapes it and CSV puts the field in quotes.
TEST(TableInput, KeepsACarriageReturnInQuotesAndDropsTheOneThatEndsALine) {
  const struct {
    std::string record, tsvField, csvField;
  } cases[] = {
      {"1,\"a\r\"\n", "a\\r", "\"a\r\""},
      {"1,\"a\r\"\r\n", "a\\r", "\"a\r\""},
      {"1,a\r\n", "a", "a"},
      {"1,a\rb\n", "a\\rb", "\"a\rb\""},
  };
  for (const auto& c : cases) {
    // PrintToString shows the carriage returns and line feeds as escapes, so the trace stays
    // readable.
    SCOPED_TRACE(testing::PrintToString(c.record));
    const test::TCliRun tsv = RunOnBeijing({"--input-format", "csv"}, c.record);
    ASSERT_EQ(Lines(tsv.out).size(), 1u);
    EXPECT_EQ(Fields(Lines(tsv.out)[0])[1], c.tsvField);
    const test::TCliRun csv = RunOnBeijing({"--input-format", "csv", "--format", "csv"}, c.record);
    // The first of the three commas ends the field, and the other two close the empty upgrade
    // fields.
    EXPECT_TRUE(csv.out.starts_with("1," + c.csvField + ",,,")) << csv.out;
  }
}

TEST(TableInput, ReadsTsvWithTheEscapesTheToolWrites) {
  // Answers written as TSV read back: the first field keeps its tab, backslash and line break.
  const std::string written = RunOnBeijing({}, "a\tb\\c\rd\n").out;
  const test::TCliRun run = RunOnBeijing({"--input-format", "tsv", "--column", "10"},
                                         written + "x\t\t\t\t\t\t\t\t\t110101209901010017\n");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  // The first record has nine fields and thus no field 10, so it is answered as an empty number.
  // Its own fields must still come back byte for byte, which holds if reading undoes the escapes
  // and writing puts them back. The line feed is left out of the comparison because more fields
  // follow.
  EXPECT_EQ(lines[0].substr(0, written.size() - 1), written.substr(0, written.size() - 1));
  EXPECT_EQ(Fields(lines[1])[9], "110101209901010017");
  // The ten fields of the record come first, so the check text, third of an answer, moves to index
  // 10 + 2 = 12.
  EXPECT_EQ(Fields(lines[1])[12], "成功");
  // In GBK a backslash that is the second byte of a character (乗 is 81 5C) escapes nothing.
  const std::vector<std::string> gbk =
      Fields(Lines(RunOnBeijing({"--input-format", "tsv", "--column", "2", "--encoding", "gbk"},
                                "\x81\x5c\\t\t110101209901010017\n")
                       .out)[0]);
  // If 5C were taken for an escape here, it would join the backslash after it and the tab would be
  // read as a plain t.
  EXPECT_EQ(gbk[0], "\x81\x5c\\t");  // 乗 and a tab, written back as read
  EXPECT_EQ(gbk[4], Gbk("成功"));
}

TEST(TableInput, FindsTheColumnByNameInGbkAndInUtf8WithAByteOrderMark) {
  const struct {
    std::string encoding;
    std::string input;
    std::string expected;
  } cases[] = {
      {"gbk", Gbk("姓名,身份证号\r\n张三,110101209901010017\r\n"),
       Gbk("张三,110101209901010017,,,成功,green,2099年01月01日,男,北京市,(市辖区)东城区\r\n")},
      {"utf-8", "\xEF\xBB\xBF身份证号,姓名\r\n110101209901010017,张三\r\n",
       "110101209901010017,张三,,," + std::string(kBeijingAnswer) + "\r\n"},
  };
  // The column name is given in UTF-8 both times, so for the GBK file it must be matched across
  // encodings. In the UTF-8 file the wanted column is the first, and a byte order mark left in
  // place would become part of its name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const test::TCliRun run =
        RunOnBeijing({"--input-format", "csv", "--input-header", "--column", "身份证号", "--format",
                      "csv", "--encoding", c.encoding},
                     c.input);
    EXPECT_EQ(run.status, kExitClean);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // Lines cuts at the line feed and leaves the carriage return, so adding "\n" restores the
    // whole line end.
    EXPECT_EQ(lines[1] + "\n", c.expected);
  }
}

TEST(TableInput, AnswersARecordWithoutTheColumnAsEmptyAndReportsIt) {
  // Record 3 follows a record of two lines; it is padded to the header's width.
  TTempFile file("short-record.csv", "name,id,note\n\"a\nb\",110101209901010017,x\nLi\n");
  const test::TCliRun run = RunOnBeijing(
      {"--input-format", "csv", "--input-header", "--column", "2", "--format", "csv", file.Path()},
      "");
  EXPECT_EQ(run.status, kExitInputProblem);
  // The number in the message counts records: Li stands on the fourth line of the file but is
  // record 3.
  EXPECT_EQ(run.err,
            "idquery-cli: " + file.Path() + ":3: no field 2, answered as an empty number\n");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u);  // the record of two lines is two lines of CSV
  // The header has three columns, so Li gets two empty fields, written "Li,,", and then the answer
  // to an empty line.
  EXPECT_EQ(lines[3] + "\n", "Li,," + CsvAnswerOf(""));

  // A header shorter than the column is padded too, so that the result names stay above.
  const std::vector<std::string> narrow = Lines(
      RunOnBeijing({"--input-format", "csv", "--input-header", "--column", "2"}, "name\nLi,1\n")
          .out);
  // The header has one name and the number is in column 2, so an empty name is added. Otherwise
  // upgrade_notice would stand above the number.
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(Fields(narrow[0]).size(), Fields(narrow[1]).size());
  EXPECT_EQ(Fields(narrow[0])[2], "upgrade_notice");
}

TEST(TableInput, ReportsFieldsThatAreNotUtf8InEveryFormat) {
  // A GBK export read as UTF-8: the names are no UTF-8, the number is.
  TTempFile file("gbk-as-utf8.csv", Gbk("姓名,id\n张三,110101209901010017\n") + "ok,\xff\n");
  const struct {
    const char* format;
    std::string messages;
  } cases[] = {
      {"tsv",
       ":1: invalid UTF-8 in field 1, passed through as read\n"
       ":2: invalid UTF-8 in field 1, passed through as read\n"
       ":3: invalid UTF-8 in field 2, answered with \"?\" in its place\n"},
      {"json",  // the header is written nowhere
       ":2: invalid UTF-8 in field 1, written with U+FFFD in its place\n"
       ":3: invalid UTF-8 in field 2, answered with \"?\" in its place and written with U+FFFD\n"},
  };
  // The two fields fare differently. The name is merely passed on, so TSV can keep its bytes while
  // JSON, which must be UTF-8, replaces them. The number is also converted to be queried, so there
  // the message speaks of the \"?\" as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const test::TCliRun run = RunOnBeijing({"--input-format", "csv", "--input-header", "--column",
                                            "id", "--format", c.format, file.Path()},
                                           "");
    EXPECT_EQ(run.status, kExitInputProblem);
    std::string expected;
    for (const std::string& line : Lines(c.messages)) {
      expected += "idquery-cli: " + file.Path() + line + "\n";
    }
    EXPECT_EQ(run.err, expected);
    // TSV writes the header and two records, JSON the two records alone. The comparison goes
    // through std::string because c.format is a pointer, and two pointers would be compared by
    // address.
    EXPECT_EQ(Lines(run.out).size(), c.format == std::string("json") ? 2u : 3u);
  }
  // In GBK the same file is clean.
  EXPECT_EQ(RunOnBeijing({"--input-format", "csv", "--input-header", "--column", "id", "--encoding",
                          "gbk", file.Path()},
                         "")
                .err.find("field 1"),
            std::string::npos);
}

// With a header, the answer starts at a fixed column. If the two surplus fields stayed, the check
// text of that record would stand two columns too far right.
TEST(TableInput, CutsARecordWiderThanItsHeaderAndReportsIt) {
  const std::string input = "name,id\nLi,110101209901010017,x,y\nWang,1\n";
  const std::vector<std::string> args = {"--input-format", "csv", "--input-header", "--column",
                                         "id"};
  const test::TCliRun tsv = RunOnBeijing(args, input);
  EXPECT_EQ(tsv.status, kExitInputProblem);
  EXPECT_EQ(tsv.err,
            "idquery-cli: <stdin>:2: 4 fields, more than the header's 2: the last 2 left out\n");
  const std::vector<std::string> lines = Lines(tsv.out);
  ASSERT_EQ(lines.size(), 3u);
  // Two fields of the record and eight of the answer make ten in each line, the header included.
  for (const std::string& line : lines) EXPECT_EQ(Fields(line).size(), 10u) << line;
  EXPECT_EQ(Fields(lines[0])[4], "check_text");
  EXPECT_EQ(Fields(lines[1])[4], "成功");
  EXPECT_EQ(Fields(lines[1])[1], "110101209901010017");

  // JSON names its members, so the record keeps every field.
  std::vector<std::string> jsonArgs = args;
  jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
  const test::TCliRun json = RunOnBeijing(jsonArgs, input);
  // The record is still reported and the status is not clean, but the message does not say that
  // fields were left out, because none were.
  EXPECT_EQ(json.err, "idquery-cli: <stdin>:2: 4 fields, more than the header's 2\n");
  EXPECT_EQ(nlohmann::json::parse(Lines(json.out)[0])["record"],
            (nlohmann::json{"Li", "110101209901010017", "x", "y"}));
  // Without a header, records are as wide as they come.
  EXPECT_EQ(RunOnBeijing({"--input-format", "csv", "--column", "2"}, input).err, "");
}

TEST(TableInput, ReadsAndWritesCsvWithTheDelimiterAsked) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expected;
  } cases[] = {
      {"semicolon",
       {"-d", ";", "--format", "csv"},
       "\"a;b\";110101209901010017\n",
       "\"a;b\";110101209901010017;;;成功;green;2099年01月01日;男;北京市;(市辖区)东城区\r\n"},
      {"quoted TSV as spreadsheets write it, a tab and a line break in quotes",
       {"-d", "tab"},
       "\"a\tb\nc\"\t110101209901010017\r\n",
       "a\\tb\\nc\t110101209901010017\t\t\t成功\tgreen\t2099年01月01日\t男\t北京市\t(市辖区)"
       "东城区\n"},
      {"tab written as \\t, out as CSV that quotes the tab",
       {"--delimiter=\\t", "--format", "csv"},
       "a,b\t110101209901010017\n",
       "a,b\t110101209901010017\t\t\t成功\tgreen\t2099年01月01日\t男\t北京市\t(市辖区)东城区\r\n"},
      // A lead byte of its own at the end of a field is quoted, or it would take the | after it.
      {"pipe in GBK, out as CSV",
       {"-d", "|", "--encoding", "gbk", "--format", "csv"},
       "\"\x81\"|110101209901010017\n",
       "\"\x81\"|110101209901010017|||" +
           Gbk("成功|green|2099年01月01日|男|北京市|(市辖区)东城区\r\n")},
      // In GBK 亅 is 81 7C: its second byte is no delimiter.
      {"pipe in GBK",
       {"-d", "|", "--encoding", "gbk"},
       Gbk("亅|110101209901010017\n"),
       Gbk("亅\t110101209901010017\t\t\t成功\tgreen\t2099年01月01日\t男\t北京市\t(市辖区)"
           "东城区\n")},
  };
  // The delimiter applies to CSV on both sides: CSV output uses the one asked for, while TSV
  // output keeps its tabs. A delimiter inside quotes is part of the field, and such a field is
  // quoted again or, in TSV, escaped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--input-format", "csv", "--column", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::TCliRun run = RunOnBeijing(args, c.input);
    EXPECT_EQ(run.status, kExitClean) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }
}

TEST(TableInput, LeavesOutARecordLongerThanTheLimitAndReadsTheNext) {
  // Over the limit of 100K as well, which is 100 * 1024 = 102,400 bytes.
  const std::string big(300'000, 'x');  // longer than a read block
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> answered;  // the first field of each output line
  } cases[] = {
      {"line within a block", {"--max-record-bytes", "4"}, "1\n12345\n1234\n", {"1", "1234"}},
      {"line over blocks", {"--max-record-bytes", "100K"}, "1\n" + big + "\r\n2", {"1", "2"}},
      {"quoted CSV field over blocks",
       {"--max-record-bytes=100k", "--input-format", "csv", "-c", "2"},
       "a,1\n\"" + big + "\n\",2\nb,110101209901010017\n",
       {"a", "b"}},
      // A stray quote leaves the field open to the end: one record, left out.
      {"stray quote",
       {"--max-record-bytes=100k", "--input-format", "csv", "-c", "2"},
       "a,1\n\"b" +
           [] {
             std::string records;
             // At 21 bytes a line this adds 1,050,000 bytes. With the quote never closed, none of
             // these line feeds ends the record.
             for (int i = 0; i < 50'000; ++i) records += "c,110101209901010017\n";
             return records;
           }(),
       {"a"}},
  };
  // A record left out must still be followed to its true end. In the quoted case the line feed
  // after the long run lies inside the quotes; taken for the end, it would make the rest of the
  // record a record of its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* jobs : {"1", "3"}) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--jobs", jobs});
      const test::TCliRun run = RunOnBeijing(args, c.input);
      EXPECT_EQ(run.status, kExitInputProblem);
      std::vector<std::string> answered;
      for (const std::string& line : Lines(run.out)) answered.push_back(Fields(line)[0]);
      // The limit is inclusive: with 4 bytes allowed, 1234 is answered and 12345 is not, and the
      // line feed does not count.
      EXPECT_EQ(answered, c.answered);
      // The cases write the limit as 100K or 100k, but the message gives it in bytes.
      const std::string limit =
          c.args[0] == "--max-record-bytes" && c.args[1] == "4" ? "4" : "102400";
      // Every case has its long record in second place, hence :2:. The exact comparison also shows
      // that the stray quote brings no second message about an unclosed field.
      EXPECT_EQ(run.err, "idquery-cli: <stdin>:2: longer than " + limit +
                             " bytes (--max-record-bytes), left out\n");
    }
  }
}

// Without the column nothing in that file can be answered, so its record is skipped and gets no
// message of its own. The run is a failure although the next file is read.
TEST(TableInput, ReportsAColumnNameTheHeaderLacksAndGoesOnWithTheNextInput) {
  TTempFile other("other-header.csv", "name,number\nLi,1\n");
  TTempFile good("good-header.csv", "name,id\nLi,110101209901010017\n");
  const test::TCliRun run = RunOnBeijing(
      {"--input-format", "csv", "--input-header", "--column", "id", other.Path(), good.Path()}, "");
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err, "idquery-cli: " + other.Path() + ": no column named id\n");
  // The header and the one record of the good file; the other file adds neither.
  EXPECT_EQ(Lines(run.out).size(), 2u);
}

TEST(TableInput, CutsRecordsWhereverTheReadBlocksEnd) {
  // Quoted line breaks, quotes and commas across many read blocks, on one thread and on seven.
  std::string input;
  const int records = 20'000;
  // Three records take 44 + 23 + 25 = 92 bytes, about 613,000 in all. Blocks of 65,536 bytes, for
  // example, would end 32 bytes further on in this pattern each time, in quotes as well as between
  // records.
  for (int i = 0; i < records; ++i) {
    input += i % 3 == 0   ? "\"line\nbreak, \"\"quoted\"\"\",110101209901010017\n"
             : i % 3 == 1 ? "plain,110101991301001\r\n"
                          : "\"\",\"1101012099\n01010017\"\n";
  }
  // The open quote takes in the comma and both line feeds, so all of this is record 20,001 with a
  // single field. That explains the two messages for it: the quote is not closed and there is no
  // field 2.
  input += "\"never closed,1\n2\n";
  std::string firstOut;
  for (const char* jobs : {"1", "7"}) {
    SCOPED_TRACE(jobs);
    const test::TCliRun run =
        RunOnBeijing({"--input-format", "csv", "--column", "2", "--jobs", jobs}, input);
    EXPECT_EQ(run.status, kExitInputProblem);
    EXPECT_EQ(run.err, "idquery-cli: <stdin>:" + std::to_string(records + 1) +
                           ": quoted field not closed at the end of the input\n" +
                           "idquery-cli: <stdin>:" + std::to_string(records + 1) +
                           ": no field 2, answered as an empty number\n");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), records + 1u);
    EXPECT_EQ(Fields(lines[0])[0], "line\\nbreak, \"quoted\"");
    // The last record before the open quote has i = 19,999, and 19,999 % 3 = 1 makes it the plain
    // one with 15 digits.
    EXPECT_EQ(Fields(lines[records - 1])[1], "110101991301001");
    EXPECT_EQ(Fields(lines[records - 1])[4], "成功");
    // The run on one thread sets the output that the run on seven must repeat.
    if (firstOut.empty()) firstOut = run.out;
    EXPECT_TRUE(run.out == firstOut);
  }
}

TEST(Spreadsheet, KeepsNumbersAsTextAndDefusesFormulas) {
  const test::TCliRun run = RunOnBeijing(
      {"--spreadsheet", "--header"}, "110101991301001\n=1+2\n@SUM(A1)\n-3\n+4\n\tx\n\"quoted\"\n");
  EXPECT_EQ(run.status, kExitClean);
  // --spreadsheet without --format gives CSV, and in UTF-8 the byte order mark comes before the
  // header, so that a spreadsheet can recognise the encoding.
  EXPECT_TRUE(run.out.starts_with("\xEF\xBB\xBFinput,upgrade_notice,"));
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 8u);
  // The cell is the formula ="110101991301001", whose result is text. As a bare number, 18 digits
  // would lose their last ones, since spreadsheets keep about 15. CSV then quotes the cell and
  // doubles its quotes.
  EXPECT_EQ(lines[1],
            "\"=\"\"110101991301001\"\"\",升为18位为:,\"=\"\"110101199913010018\"\"\",成功,green,"
            "1999年13月01日,男,北京市,(市辖区)东城区\r");
  // An apostrophe goes before a text that starts with =, @, -, + or a tab. The last text starts
  // with a quote, so it is quoted for CSV but gets no apostrophe.
  const std::vector<std::string> defused = {"\"'=1+2\"", "\"'@SUM(A1)\"", "\"'-3\"",
                                            "\"'+4\"",   "\"'\tx\"",      "\"\"\"quoted\"\"\""};
  for (std::size_t i = 0; i < defused.size(); ++i) {
    // The header and the number come before these, hence i + 2.
    EXPECT_TRUE(lines[i + 2].starts_with(defused[i] + ",")) << lines[i + 2];
  }

  // In GBK no byte order mark; the number column of a table is kept as text too.
  const test::TCliRun gbk =
      RunOnBeijing({"--spreadsheet", "--encoding", "gbk", "--input-format", "csv", "--column", "2"},
                   "=HYPERLINK(\"x\"),110101209901010017\n");
  // The quotes inside the formula are plain text on input, because the field does not start with
  // one. The formula gets its apostrophe while the number beside it becomes text.
  EXPECT_EQ(gbk.out, "\"'=HYPERLINK(\"\"x\"\")\",\"=\"\"110101209901010017\"\"\",,," +
                         Gbk(kBeijingAnswer) + "\r\n");
}

// In the number column digits are kept as text at any length, blanks around them included.
// Elsewhere it takes 12 digits, from which on a spreadsheet shows a number in scientific notation.
// A blank between digits, or nothing but a blank, is left as it is.
TEST(Spreadsheet, KeepsNumbersWithBlanksAndLongDigitFieldsAsText) {
  const struct {
    const char* field;
    bool numberColumn;
    std::string cell;
  } cases[] = {
      {" 110101209901010017 ", true, "\"=\"\" 110101209901010017 \"\"\""},
      {"\t11010120990101001X", true, "\"=\"\"\t11010120990101001X\"\"\""},
      {"7", true, "\"=\"\"7\"\"\""},
      {"6222020200112233445", false, "\"=\"\"6222020200112233445\"\"\""},  // a bank card
      {" 123456789012", false, "\"=\"\" 123456789012\"\"\""},
      {"12345678901", false, "12345678901"},  // a spreadsheet shows 11 digits as they are
      {"1 2", true, "1 2"},
      {" ", true, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The field is the number column, or the one before it.
    const std::string record = c.numberColumn ? std::string("\"") + c.field + "\"\n"
                                              : std::string("\"") + c.field + "\",1\n";
    // For a field outside the number column the record gets a second field, 1, and column 2 is
    // queried, so the cell under test is the first one either way.
    const test::TCliRun run = RunOnBeijing(
        {"--spreadsheet", "--input-format", "csv", "--column", c.numberColumn ? "1" : "2"}, record);
    // The tab before 11010120990101001X brings no apostrophe, unlike the tab before x in the test
    // above: being kept as text takes precedence.
    EXPECT_TRUE(run.out.starts_with("\xEF\xBB\xBF" + c.cell + ",")) << run.out;
  }
}

}  // namespace
}  // namespace idq

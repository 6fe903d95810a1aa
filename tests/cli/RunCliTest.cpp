/*
 * Checks idquery-cli from arguments and input to exit status, standard output and standard error.
 * In most tests RunOnBeijing takes the options and the text of standard input and gives back a
 * TCliRun, whose output Lines and Fields cut up. By default an answer is nine TSV fields: input,
 * upgrade notice, upgraded number, check text, check colour, birth date, sex, province, locality,
 * so the indexes below run from 0 to 8. kExitInputProblem marks input that was read but flawed,
 * while kExitFailure marks wrong usage, an input not read or output not written. Tests that need a
 * failing stream, another table or the writer alone bypass RunOnBeijing.
 */
#include <cli/RecordWriter.h>
#include <core/Query.h>
#include <gtest/gtest.h>
#include <platform/CodePage.h>
#include <platform/Cores.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "CliFixture.h"
#include "CliRun.h"
#include "GbkLiteral.h"
#include "TsvReader.h"

namespace idq {
namespace {

using test::BeijingTable;
using test::Fields;
using test::Gbk;
using test::Lines;
using test::RunOnBeijing;
using test::TTempFile;

// Four answers come of this input: a carriage return before a line feed is dropped with it, an
// empty line is still a query, and the last line counts although no line feed ends it.
TEST(IdqueryCli, AnswersEveryLineInOrderWithoutItsCarriageReturn) {
  test::TCliRun run = RunOnBeijing({}, "110101209901010017\r\n\n\r\n110101991301001");
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u);
  // The check digit holds: the weighted sum of the first 17 digits is 126, and 126 mod 11 = 5
  // calls for 7. A number of 18 digits is not upgraded, so fields 1 and 2 are empty.
  EXPECT_EQ(lines[0],
            "110101209901010017\t\t\t成功\tgreen\t2099年01月01日\t男\t北京市\t(市辖区)东城区");
  EXPECT_EQ(Fields(lines[1]).size(), 9u);
  EXPECT_EQ(Fields(lines[1])[5], "年月日");  // the empty line is queried too
  EXPECT_EQ(lines[2], lines[1]);
  // The 15 digits become 18 with 19 put before the year 99 and a check digit at the end: the
  // weighted sum is 158, and 158 mod 11 = 4 calls for 8. Month 13 leaves the colour green, which
  // follows the check digit and not the date.
  EXPECT_EQ(lines[3],
            "110101991301001\t升为18位为:\t110101199913010018\t成功\tgreen\t1999年13月01日\t男\t"
            "北京市\t(市辖区)东城区");
  // With 8 where the sum calls for 7 the colour turns red.
  EXPECT_EQ(Fields(Lines(RunOnBeijing({}, "110101209901010018").out)[0])[4], "red");
}

// The header does not wait for a first record, so a program that reads the output finds the column
// names even when no answer follows.
TEST(IdqueryCli, GivesNothingForEmptyInput) {
  EXPECT_EQ(RunOnBeijing({}, "").out, "");
  EXPECT_EQ(RunOnBeijing({"--header"}, "").out,
            "input\tupgrade_notice\tupgraded_number\tcheck_text\tcheck_color\tbirth_date\tsex\t"
            "province\tlocality\n");
}

TEST(IdqueryCli, ReadsAndWritesGbkWhenAsked) {
  test::TCliRun run = RunOnBeijing({"--encoding", "gbk"}, Gbk("输入身份证号码\n"));
  EXPECT_EQ(run.status, kExitClean);
  std::vector<std::string> fields = Fields(Lines(run.out)[0]);
  EXPECT_EQ(fields[0], Gbk("输入身份证号码"));
  EXPECT_EQ(fields[3], Gbk("失败"));
  // The text is 14 bytes of GBK, neither 15 nor 18, so it is cut as it stands: bytes 7 to 10 (份证)
  // are the year, 11 and 12 (号) the month, 13 and 14 (码) the day.
  EXPECT_EQ(fields[5], Gbk("份证年号月码日"));
}

TEST(IdqueryCli, ConvertsUtf8AsTheWindowDoes) {
  // A character GBK cannot hold becomes "?", and is no encoding problem; here it makes the
  // text 15 bytes long, so it is upgraded.
  test::TCliRun withEmoji = RunOnBeijing({}, "110101😀01010017\n");
  test::TCliRun withQuestionMark = RunOnBeijing({}, "110101?01010017\n");
  EXPECT_EQ(withEmoji.status, kExitClean);
  std::vector<std::string> emojiFields = Fields(Lines(withEmoji.out)[0]);
  std::vector<std::string> questionFields = Fields(Lines(withQuestionMark.out)[0]);
  EXPECT_EQ(emojiFields[0], "110101😀01010017");
  // Upgraded, the text begins 11010119?01010017, so the year is 19?0, and the month and the day
  // are both 10.
  EXPECT_EQ(emojiFields[5], "19?0年10月10日");
  // The echoed input is the one field that may differ, because it keeps the character as typed;
  // with it made equal, the rest must match.
  emojiFields[0] = questionFields[0];
  EXPECT_EQ(emojiFields, questionFields);
}

TEST(IdqueryCli, DropsTheByteOrderMarkThatOpensAUtf8Input) {
  const std::string bom = "\xEF\xBB\xBF";
  // Both lines open with the mark, which tells the start of the input from the start of a line.
  std::vector<std::string> lines =
      Lines(RunOnBeijing({}, bom + "110101209901010017\n" + bom + "1\n").out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[0])[0], "110101209901010017");
  EXPECT_EQ(Fields(lines[0])[3], "成功");
  EXPECT_EQ(Fields(lines[1])[0], bom + "1");  // elsewhere it is a character like any other
  // Also where a later read block starts.
  lines = Lines(RunOnBeijing({}, std::string(65'535, 'a') + "\n" + bom + "1\n").out);
  // The first line and its line feed fill 65,536 bytes, so the second mark stands at offset
  // 65,536.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[1])[0], bom + "1");
}

TEST(IdqueryCli, ReportsInvalidUtf8WithFileAndLineAndStillAnswersIt) {
  TTempFile first("invalid-first.txt", "110101209901010017\n");
  TTempFile second("invalid-second.txt", "1\n2\n\xff\xfe\n4");
  test::TCliRun run = RunOnBeijing({first.Path(), second.Path()}, "");
  EXPECT_EQ(run.status, kExitInputProblem);
  // One line from the first file and four from the second, whose last line has no line feed. The
  // invalid line is the third of its file, hence index 3 here and :3: in the message: line numbers
  // start again with each file.
  EXPECT_EQ(Lines(run.out).size(), 5u);
  EXPECT_EQ(Fields(Lines(run.out)[3])[0], "\xff\xfe");  // echoed as read
  EXPECT_EQ(run.err, "idquery-cli: " + second.Path() +
                         ":3: invalid UTF-8, answered with \"?\" in its place\n");

  // Input without a file name is reported under the name <stdin>.
  EXPECT_NE(RunOnBeijing({}, "ok\n\xc3\n").err.find("<stdin>:2:"), std::string::npos);
}

// An input gets at most 100 messages of one kind, then one more with the number held back. The
// count starts afresh with the next file, and the number of threads must not change it.
TEST(IdqueryCli, CountsTheMessagesOfOneProblemPastTheFirstHundredOfAnInput) {
  std::string many;
  for (int i = 0; i < 250; ++i) many += "\xff\n";
  TTempFile first("many-invalid.txt", many);
  // A line of the input is 2 bytes, so 2 * 101 bytes are 101 invalid lines. The valid line after
  // them makes 102, and with the 250 of the first file 352 answers.
  TTempFile second("some-invalid.txt", many.substr(0, 2 * 101) + "1\n");
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const test::TCliRun run = RunOnBeijing({"--jobs", jobs, first.Path(), second.Path()}, "");
    EXPECT_EQ(run.status, kExitInputProblem);
    EXPECT_EQ(Lines(run.out).size(), 352u);
    const std::vector<std::string> messages = Lines(run.err);
    // The first file gives 100 messages and a count of 250 - 100 = 150, the second 100 messages
    // and a count of 101 - 100 = 1, which is worded in the singular.
    ASSERT_EQ(messages.size(), 100u + 1 + 100 + 1);
    EXPECT_EQ(messages[99], "idquery-cli: " + first.Path() +
                                ":100: invalid UTF-8, answered with \"?\" in its place");
    EXPECT_EQ(messages[100],
              "idquery-cli: " + first.Path() + ": 150 more lines with invalid UTF-8, not shown");
    // 13 is the length of "idquery-cli: " and 3 that of ":1:", so the comparison ends before the
    // wording of the message.
    EXPECT_EQ(messages[101].substr(0, 13 + second.Path().size() + 3),
              "idquery-cli: " + second.Path() + ":1:");
    EXPECT_EQ(messages.back(),
              "idquery-cli: " + second.Path() + ": 1 more line with invalid UTF-8, not shown");
  }
  // Each problem is counted apart.
  std::string records;
  // Each pass adds two records with one problem apiece, invalid UTF-8 in field 1 and a missing
  // field 2, so both problems occur 101 times.
  for (int i = 0; i < 101; ++i) records += "\xff,1\nx\n";
  const std::vector<std::string> messages =
      Lines(RunOnBeijing({"--input-format", "csv", "--column", "2"}, records).err);
  // Both problems show 100 messages of their own, and the two counts follow at the end. A limit
  // shared between them would give fewer.
  ASSERT_EQ(messages.size(), 202u);
  EXPECT_EQ(messages[200], "idquery-cli: <stdin>: 1 more record with invalid UTF-8, not shown");
  EXPECT_EQ(messages[201], "idquery-cli: <stdin>: 1 more record without field 2, not shown");
}

TEST(IdqueryCli, RefusesUtf16And32InputWithAMessageThatNamesIt) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes, at which a plain literal would end when made a string. Some
  // literals are split because \0 followed by 1 would be read as the single octal escape \01.
  const struct {
    std::string text;  // "1" and a line feed
    // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so the longer one has to
    // be recognised first for its row to pass. The name for iconv leaves out the byte order, which
    // iconv takes from the mark.
    std::string described, iconvName;
  } cases[] = {
      {"\xFF\xFE"s + "1\0\n\0"s, "UTF-16LE (byte order mark FF FE)", "UTF-16"},
      {"\xFE\xFF"s + "\0"s + "1\0\n"s, "UTF-16BE (byte order mark FE FF)", "UTF-16"},
      {"\xFF\xFE\0\0"s + "1\0\0\0\n\0\0\0"s, "UTF-32LE (byte order mark FF FE 00 00)", "UTF-32"},
      {"\0\0\xFE\xFF"s + "\0\0\0"s + "1\0\0\0\n"s, "UTF-32BE (byte order mark 00 00 FE FF)",
       "UTF-32"},
  };
  for (const auto& c : cases) {
    TTempFile unicode("unicode.txt", c.text);
    TTempFile good("after-unicode.txt", "110101209901010017\n");
    // The refusal does not depend on --encoding: the mark is looked for when GBK is asked too.
    for (const char* encoding : {"utf-8", "gbk"}) {
      SCOPED_TRACE(c.described + " " + encoding);
      const test::TCliRun run =
          RunOnBeijing({"--encoding", encoding, unicode.Path(), good.Path()}, "");
      // A file that was not read makes the run a failure, even though the file after it is
      // answered.
      EXPECT_EQ(run.status, kExitFailure);
      EXPECT_EQ(Lines(run.out).size(), 1u);  // the next file is read
      EXPECT_EQ(run.err, "idquery-cli: " + unicode.Path() + ": " + c.described +
                             ", not read: save it as UTF-8 or GBK, or convert it, e.g. with "
                             "iconv -f " +
                             c.iconvName + " -t UTF-8\n");
    }
  }
}

// Neither bad input stops the run, but the status still tells that something was not read.
TEST(IdqueryCli, ReportsUnreadableFilesAndGoesOnWithTheNext) {
  TTempFile good("good.txt", "110101209901010017\n");
  std::string missing = (std::filesystem::path(testing::TempDir()) / "missing.txt").string();
  std::string folder = testing::TempDir();
  test::TCliRun run = RunOnBeijing({missing, folder, good.Path()}, "");
  EXPECT_EQ(run.status, kExitFailure);
  // The cause is worded by the system; a folder is called one everywhere.
  EXPECT_NE(run.err.find("cannot open " + missing + ": "), std::string::npos);
  // The folder fails when it is read and the missing file when it is opened, so the two messages
  // begin differently.
  EXPECT_NE(run.err.find("cannot read " + folder + ": Is a directory"), std::string::npos);
  EXPECT_EQ(Lines(run.out).size(), 1u);
}

TEST(IdqueryCli, ReadsStandardInputWhereADashStandsAmongTheFiles) {
  TTempFile first("dash-first.txt", "1\n");
  // Without a line feed at its end, 3 must still be a line of its own and not run into another
  // input.
  TTempFile last("dash-last.txt", "3");
  test::TCliRun run = RunOnBeijing({first.Path(), "-", last.Path()}, "2\n");
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Fields(lines[0])[0], "1");
  EXPECT_EQ(Fields(lines[1])[0], "2");
  EXPECT_EQ(Fields(lines[2])[0], "3");
}

TEST(IdqueryCli, AnswersALineLongerThanAReadBlock) {
  // The long line stands between two short ones, so a line lost or cut in two at a block's end
  // would change the count or the echo.
  std::string longLine = "110101209901010017" + std::string(300'000, '7');
  test::TCliRun run = RunOnBeijing({}, "1\n" + longLine + "\n2\n");
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Fields(lines[1])[0], longLine);
  // The locality comes from the first six digits, so the length of the rest does not matter to it.
  EXPECT_EQ(Fields(lines[1])[8], "(市辖区)东城区");
}

TEST(IdqueryCli, EscapesTsvFieldsSoEveryAnswerStaysOneLine) {
  // The carriage return here is not at the end of the line, so it belongs to the field and is
  // escaped. The byte 01 passes unescaped, since it breaks neither a field nor a line.
  std::vector<std::string> fields = Fields(Lines(RunOnBeijing({}, "a\tb\\c\rd\x01\n").out)[0]);
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields[0], "a\\tb\\\\c\\rd\x01");
  // In GBK a backslash can be the second byte of a character (乗 is 81 5C): that one stays.
  std::vector<std::string> gbkFields =
      Fields(Lines(RunOnBeijing({"--encoding", "gbk"}, "\x81\x5c\\\n").out)[0]);
  // The backslash that stands alone after the character is doubled, the one inside the character
  // is not.
  EXPECT_EQ(gbkFields[0], "\x81\x5c\\\\");
}

// Tries the writer by itself on 126 lead bytes times 256 next bytes, three fields for each pair,
// 96,768 in all. Reading the field back must give the same bytes.
TEST(IdqueryCli, TsvInGbkReadsBackAsTheFieldsBytes) {
  TRecordWriter writer(TOutputFormat::Tsv, TEncoding::Gbk);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int next = 0x00; next <= 0xFF; ++next) {
      // Built from a list of two characters and not from a C string, so the pair keeps its second
      // byte when that is zero.
      const std::string pair = {static_cast<char>(lead), static_cast<char>(next)};
      // A byte after the pair shows whether an escape's backslash was taken into a character.
      for (const std::string& field : {pair, pair + "t", "a" + pair + "\\"}) {
        std::string line;
        writer.AppendRecord(line, field, TAnswer());
        // The one line feed is the end of the record; a second would mean that a line feed in the
        // field was not escaped.
        ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        // Cutting at the first tab works because a tab inside the field is written as an escape.
        // If one came through bare, the cut would fall short and the comparison fail.
        ASSERT_EQ(test::ReadTsvField(line.substr(0, line.find('\t')), true), field)
            << std::hex << lead << ' ' << next;
      }
    }
  }
  std::string line;
  writer.AppendRecord(line, "\x81", TAnswer());
  // A lead byte that ends the field has no second byte, so it is written as the four characters
  // \x81.
  EXPECT_EQ(line.substr(0, line.find('\t')), "\\x81");
}

TEST(IdqueryCli, QuotesCsvFieldsAsRfc4180Says) {
  test::TCliRun run =
      RunOnBeijing({"--format", "csv", "--header"}, "a,b\"c\td\n110101209901010017\n");
  // The comma and the quote put the first field in quotes, with the inner quote doubled, while the
  // tab stays bare. Its birth date is d年月日 because the text is 7 bytes long and the year starts at
  // byte 7, the d.
  EXPECT_EQ(run.out,
            "input,upgrade_notice,upgraded_number,check_text,check_color,birth_date,sex,province,"
            "locality\r\n"
            "\"a,b\"\"c\td\",,,失败,red,d年月日,女,,\r\n"
            "110101209901010017,,,成功,green,2099年01月01日,男,北京市,(市辖区)东城区\r\n");
}

TEST(IdqueryCli, WritesJsonLinesWithEscapedStrings) {
  // Each byte JSON escapes, alone in its text: one let through makes a line no parser reads.
  std::vector<std::string> escaped = {"q\"b", "b\\c"};
  for (char c = 0; c < 0x20; ++c) {
    // The line feed is left out because it would end the input line. The letters on both sides
    // keep the carriage return from being dropped as part of a line end.
    if (c != '\n') escaped.push_back(std::string("a") + c + "b");
  }
  std::string input;
  for (const std::string& text : escaped) input += text + "\n";
  std::vector<std::string> lines = Lines(RunOnBeijing({"--format", "json"}, input).out);
  ASSERT_EQ(lines.size(), escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    EXPECT_EQ(nlohmann::json::parse(lines[i])["input"], escaped[i]) << lines[i];
  }
  // Index 3 is byte 01: the two texts with a quote and a backslash come first, then byte 00.
  EXPECT_TRUE(lines[3].starts_with(R"({"input":"a\u0001b",)")) << lines[3];

  test::TCliRun run = RunOnBeijing({"--format", "json"}, "110101991301001\n\xff\n");
  lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u);

  // The whole object is compared, so a member added, lost or renamed fails here. Parsing loses the
  // order of the members, which is why the order is checked on the raw line afterwards. The number
  // passes its check digit but is not valid: there is no month 13, so birth_date_iso is null.
  nlohmann::json upgraded = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(upgraded, (nlohmann::json{{"input", "110101991301001"},
                                      {"upgrade_notice", "升为18位为:"},
                                      {"upgraded_number", "110101199913010018"},
                                      {"check_passed", true},
                                      {"check_text", "成功"},
                                      {"birth_date", "1999年13月01日"},
                                      {"sex", "男"},
                                      {"province", "北京市"},
                                      {"locality", "(市辖区)东城区"},
                                      {"valid", false},
                                      {"reason", "date"},
                                      {"code", "110101"},
                                      {"code_status", "current"},
                                      {"code_first_year", 2002},
                                      {"code_last_year", 2021},
                                      {"code_years", "2002-2016,2021"},
                                      {"code_province", "北京市"},
                                      {"code_prefecture", ""},
                                      {"code_county", "东城区"},
                                      {"birth_date_iso", nullptr},
                                      {"sex_code", "M"}}));
  // The fields for programs come after the window's.
  EXPECT_NE(lines[0].find(R"("locality":"(市辖区)东城区","valid":false,"reason":"date",)"),
            std::string::npos);
  // The byte FF has no place in a JSON string, so the echo holds U+FFFD, which is EF BF BD in
  // UTF-8.
  EXPECT_EQ(nlohmann::json::parse(lines[1])["input"], "\xEF\xBF\xBD");
  EXPECT_EQ(run.status, kExitInputProblem);

  // GBK input is UTF-8 in JSON.
  test::TCliRun gbk =
      RunOnBeijing({"--format", "json", "--encoding", "gbk"}, Gbk("输入身份证号码"));
  // The cut into year, month and day is made on the GBK bytes, and the pieces are converted
  // afterwards; cut from the UTF-8 text, the same positions would give other characters.
  EXPECT_EQ(nlohmann::json::parse(gbk.out)["birth_date"], "份证年号月码日");
}

TEST(IdqueryCli, EscapesAndConvertsTableNamesInJson) {
  // A name with a byte JSON escapes, and one with the euro sign, which only the whole conversion
  // gives: the line is written on the slower way from its start, whole.
  const TDivisionTable table{Gbk("110000　北\"京市"), Gbk("110100　　市辖区"),
                             Gbk("110101　　　　东€城区")};
  const std::vector<std::string> lines =
      Lines(test::RunCliOn({"--format", "json"}, "110101199003074514\n", table).out);
  ASSERT_EQ(lines.size(), 1u);
  // Parsing fails if the quote in the province is not escaped, or if part of a first attempt is
  // left in the line.
  const nlohmann::json answer = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(answer["input"], "110101199003074514");
  EXPECT_EQ(answer["province"], "北\"京市");
  EXPECT_EQ(answer["locality"], "(市辖区)东€城区");
}

TEST(IdqueryCli, GivesU_FFFDForResultBytesThatDoNotDecode) {
  // The birth-date cut of bytes 13 and 14 ends on the lead byte of 中 (D6 D0): D6 pairs with the
  // lead byte of 日 (C8 D5), whose trail byte D5 is then left alone before the end.
  std::string gbkInput = "110101199001" + std::string("1\xD6\xD0") + "0";
  // The input is 16 bytes, so it is not upgraded: byte 13 is 1 and byte 14 is D6, which leaves D0
  // and the 0 outside the date.
  std::string birthDate = QueryIdNumber(gbkInput, BeijingTable()).BirthDateText;
  ASSERT_EQ(birthDate.back(), '\xD5');

  test::TCliRun utf8 = RunOnBeijing({}, "1101011990011中0\n");
  // The expected text converts the whole birth date at once, because D6 pairs with a byte from the
  // 日 added after it. Converting the pieces one by one would give other characters.
  EXPECT_EQ(Fields(Lines(utf8.out)[0])[5], GbkToUtf8(birthDate));
  EXPECT_NE(Fields(Lines(utf8.out)[0])[5].find("\xEF\xBF\xBD"), std::string::npos);
  // In GBK they stay as they are, but for a lead byte that starts no character: TSV escapes it.
  test::TCliRun gbk = RunOnBeijing({"--encoding", "gbk", "--format", "csv"}, gbkInput + "\n");
  // CSV writes the lone D5 bare before the comma, which cannot be the second byte of a GBK
  // character.
  EXPECT_NE(gbk.out.find("," + birthDate + ","), std::string::npos);
  gbk = RunOnBeijing({"--encoding", "gbk"}, gbkInput + "\n");
  EXPECT_EQ(Fields(Lines(gbk.out)[0])[5], birthDate.substr(0, birthDate.size() - 1) + "\\xD5");
}

TEST(IdqueryCli, GivesTheSameOutputOnManyThreadsAsOnOne) {
  std::string input;
  // Five kinds of line take turns: 18 digits, 15 digits with a carriage return, empty, text with
  // characters the formats must escape or quote, and Chinese text.
  for (int i = 0; i < 30'000; ++i) {
    switch (i % 5) {
      case 0:
        input += "11010120990101" + std::to_string(1000 + i % 9000) + "\n";
        break;
      case 1:
        input += "110101991301" + std::to_string(100 + i % 900) + "\r\n";
        break;
      case 2:
        input += "\n";
        break;
      case 3:
        // FF comes at i = 3, 1003 and so on up to 29,003: 30 lines, below the limit of 100
        // messages, so each is reported with its own line number.
        input += i % 1000 == 3 ? "\xff\n" : "a,\"b\tc\\\n";
        break;
      default:
        input += "输入身份证号码\n";
    }
  }
  for (const char* format : {"tsv", "csv", "json"}) {
    SCOPED_TRACE(format);
    test::TCliRun one = RunOnBeijing({"--jobs", "1", "--format", format}, input);
    test::TCliRun many = RunOnBeijing({"--jobs", "7", "--format", format}, input);
    EXPECT_EQ(Lines(one.out).size(), 30'000u);
    EXPECT_EQ(one.status, kExitInputProblem);
    EXPECT_EQ(many.status, one.status);
    // The messages must come in input order too, whichever thread met the problem.
    EXPECT_EQ(many.err, one.err);
    // Compared as a truth value, because EXPECT_EQ would print both long texts when they differ.
    EXPECT_TRUE(many.out == one.out);
  }
}

// The options here take different ways to the output, and each has to notice that a write failed.
TEST(IdqueryCli, FailsLoudlyWhenTheOutputCannotBeWritten) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--help"},
        std::vector<std::string>{"--version"}, std::vector<std::string>{"--table"},
        std::vector<std::string>{"--mask"}, std::vector<std::string>{"--find"},
        std::vector<std::string>{"--make", "1"}}) {
    SCOPED_TRACE(args.empty() ? "answers" : args[0]);
    test::TTextSource in("110101209901010017\n");
    // /dev/full opens like a file but refuses what is written, with "no space left". The stream
    // buffers, so the failure may show only when it is flushed. A new stream is opened for each
    // set of arguments, since a failed one stays failed. A system without the device skips the
    // test.
    std::ofstream full("/dev/full");
    if (!full.is_open()) GTEST_SKIP() << "no /dev/full";
    std::ostringstream err;
    EXPECT_EQ(RunCli(args, in, full, err, BeijingTable()), kExitFailure);
    EXPECT_EQ(err.str(), "idquery-cli: cannot write to standard output: No space left on device\n");
  }
}

TEST(IdqueryCli, RejectsWrongUsage) {
  const std::vector<std::vector<std::string>> wrongUsages = {
      {"--no-such-option"},
      {"--jobs", "0"},
      {"--jobs", "0x2"},
      {"--encoding", "latin1"},
      {"--format", "xml"},
      {"--format", "json", "--header"},
      {"--table", "numbers.txt"},
      {"--column", "2"},
      {"--input-format", "csv", "--column", "0"},
      {"--input-format", "csv", "--column", "id"},
      {"--input-format", "tsv", "--header"},
      {"--spreadsheet", "--format", "tsv"},
      // An empty value, written with = or as an empty argument, never takes the next argument.
      {"--jobs=", "numbers.txt"},
      {"-j", ""},
      {"--input-format", "csv", "--column=", "2"},
      {"--encoding=", "--format", "csv"},
      {"--delimiter", ";"},  // no CSV in or out
      {"--format", "csv", "-d", "\""},
      {"--format", "csv", "-d", ";;"},
      {"--max-record-bytes", "0"}};
  for (const auto& args : wrongUsages) {
    // 1 % args.size() is 0 for a single argument and 1 for more, so the index stays inside the
    // list.
    SCOPED_TRACE(args[0] + " " + args[1 % args.size()] + " " + args.back());
    test::TCliRun run = RunOnBeijing(args, "1\n");
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("idquery-cli: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nTry 'idquery-cli --help' for more information.\n")) << run.err;
  }
}

TEST(IdqueryCli, TakesOptionValuesInAnyCaseAndActsOnThem) {
  // Each spelling must give what the canonical one gives, on input that tells them apart.
  const struct {
    std::vector<std::string> spelled, canonical;
  } cases[] = {
      {{"--encoding", "GBK"}, {"--encoding", "gbk"}},
      {{"--encoding=Utf8"}, {"--encoding", "utf-8"}},
      {{"--encoding", "UTF-8", "--format", "CSV"}, {"--format", "csv"}},
      {{"--format", "JSON", "--encoding", "gbk"}, {"--format", "json", "--encoding", "gbk"}},
      {{"--format=Tsv", "--header"}, {"--header"}},
      {{"--input-format", "CSV", "--input-header", "--column", "id"},
       {"--input-format", "csv", "--input-header", "--column", "id"}},
      {{"--input-format", "Tsv", "--column", "2"}, {"--input-format", "tsv", "--column", "2"}},
      {{"--input-format", "LINES"}, {}},
  };
  const std::string input = "id,x\tname\n110101991301001\t,1\n" + Gbk("输入身份证号码") + "\n";
  // The input tells the values apart: its comma and tab cut different columns as CSV and as TSV,
  // and its last line is GBK that is invalid as UTF-8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spelled[0] + " " + c.spelled.back());
    const test::TCliRun spelled = RunOnBeijing(c.spelled, input);
    const test::TCliRun canonical = RunOnBeijing(c.canonical, input);
    // The status is compared and not fixed, because the GBK line makes the UTF-8 runs end with an
    // input problem.
    EXPECT_EQ(spelled.status, canonical.status) << spelled.err;
    EXPECT_EQ(spelled.err, canonical.err);
    EXPECT_EQ(spelled.out, canonical.out);
  }
  // A value that ends in "=" is a value all the same.
  const std::string named = "id,number=\nLi,110101991301001\n";
  // The header names its second column "number=", so the option must be split at its first = and
  // keep the other. The result then equals that of --column 2.
  const test::TCliRun byName =
      RunOnBeijing({"--input-format", "csv", "--input-header", "--column=number="}, named);
  EXPECT_EQ(byName.status, kExitClean) << byName.err;
  EXPECT_EQ(byName.out,
            RunOnBeijing({"--input-format", "csv", "--input-header", "--column", "2"}, named).out);
  // Spellings that are no value of the option stay usage errors.
  for (const char* wrong : {"--encoding=utf_8", "--encoding=gb2312", "--format=tsvx"}) {
    SCOPED_TRACE(wrong);
    const test::TCliRun run = RunOnBeijing({wrong}, input);
    EXPECT_EQ(run.status, kExitFailure);
    // The wording shows that the value was refused, and not the option itself.
    EXPECT_NE(run.err.find("not one of"), std::string::npos) << run.err;
  }
}

TEST(IdqueryCli, TakesTheShortOptionsLikeTheLongOnes) {
  EXPECT_EQ(RunOnBeijing({"-h"}, "").out, RunOnBeijing({"--help"}, "").out);
  EXPECT_EQ(RunOnBeijing({"-V"}, "").out, RunOnBeijing({"--version"}, "").out);
  const std::string input = "a;110101209901010017\nb;1\n";
  const test::TCliRun shortRun = RunOnBeijing(
      {"--input-format", "csv", "-c", "2", "-d", ";", "-j", "2", "--format", "csv"}, input);
  EXPECT_EQ(shortRun.status, kExitClean);
  EXPECT_EQ(shortRun.out, RunOnBeijing({"--input-format", "csv", "--column", "2", "--delimiter",
                                        ";", "--jobs", "2", "--format", "csv"},
                                       input)
                              .out);
  // The delimiter given with -d serves the CSV output as well as the input. The two empty fields
  // after the number are the notice and the upgraded number.
  EXPECT_TRUE(shortRun.out.starts_with("a;110101209901010017;;;成功;"));
}

TEST(IdqueryCli, PrintsHelpAndVersion) {
  test::TCliRun help = RunOnBeijing({"--help"}, "");
  EXPECT_EQ(help.status, kExitClean);
  EXPECT_TRUE(help.out.starts_with("Usage: idquery-cli [OPTION]... [FILE]...\n"));
  // The width is counted in bytes, so a character of several bytes would count more than once.
  for (const std::string& line : Lines(help.out)) EXPECT_LE(line.size(), 80u) << line;
  // The default number of jobs is the cores this run may use, so it is said in words.
  const std::string cores = std::to_string(AvailableCores());
  // With 4 cores, for instance, neither "default: 4" nor "=4" may stand in the help, as it would
  // be wrong on another machine.
  EXPECT_EQ(help.out.find("default: " + cores), std::string::npos);
  EXPECT_EQ(help.out.find(std::string("=").append(cores)), std::string::npos);
  test::TCliRun version = RunOnBeijing({"--version"}, "");
  EXPECT_EQ(version.status, kExitClean);
  // The literals are joined when compiling, so IDQUERY_VERSION has to be a string literal.
  EXPECT_EQ(version.out, "idquery-cli " IDQUERY_VERSION "\n");
}

// The options named at the start of a line, short and long ("-c, --column=N"): in --help an
// option line, in the man page the tag line after each .TP of its OPTIONS section.
std::set<std::string> OptionNames(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const std::string& line : lines) {
    std::size_t start = line.find_first_not_of(' ');
    // For "-c, --column=N" the loop takes -c, skips the comma and the space, takes --column and
    // stops at the =, which is no hyphen. Descriptive text stops it in the same way, unless it
    // begins with a hyphen.
    while (start != std::string::npos && line[start] == '-') {
      // When the name runs to the end of the line, end is npos: substr then takes the rest, and
      // the next search finds nothing and ends the loop.
      const std::size_t end = line.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-", start);
      names.insert(line.substr(start, end - start));
      // The quotation mark is skipped for the man page, where quoted separators may stand between
      // two names.
      start = line.find_first_not_of(" ,\"", end);
    }
  }
  return names;
}

TEST(IdqueryCli, HelpAndTheManPageNameTheSameOptions) {
  std::ifstream manPage(IDQUERY_CLI_MAN_PAGE);
  ASSERT_TRUE(manPage.is_open()) << IDQUERY_CLI_MAN_PAGE;
  std::vector<std::string> tagLines;
  bool inOptions = false;
  bool tagNext = false;
  for (std::string line; std::getline(manPage, line);) {
    // Each section heading sets the flag anew, so the heading after OPTIONS ends the collecting.
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) {
      // The man page writes a hyphen as \-. Removing the backslash leaves the plain hyphen that
      // OptionNames looks for.
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
      // Without a space find gives npos, and npos + 1 is 0, so nothing is erased.
      line.erase(0, line.find(' ') + 1);  // the font macro
      tagLines.push_back(line);
    }
    // Set after the line has been handled, so that it speaks of the next one. Set earlier, it
    // would take the .TP line itself for the tag.
    tagNext = line == ".TP";
  }
  const std::set<std::string> inHelp = OptionNames(Lines(RunOnBeijing({"--help"}, "").out));
  // Two empty sets would be equal, so the comparison below proves something only when names were
  // found.
  EXPECT_FALSE(inHelp.empty());
  EXPECT_EQ(OptionNames(tagLines), inHelp);
}

}  // namespace
}  // namespace idq

// idquery-cli on input that is too large, binary, broken or unreadable: in-process for the large
// texts, and as the real process for what involves its own standard streams, files and exit
// status. Every line read must be answered, once and in order.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>
#include <platform/CodePage.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "CliRun.h"
#include "GbkLiteral.h"
#include "RandomBytes.h"

namespace idq {
namespace {

using test::Fields;
using test::Gbk;
using test::Lines;
using test::RandomBytes;
using test::RunBinary;
using test::TScratchFiles;
using test::WriteFile;

constexpr std::size_t kMegabyte = 1 << 20;

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
         (text.empty() || text.back() == '\n' ? 0 : 1);
}

TEST(CliOnAMegabyteLine, AnswersItWithTheQueryOfItsText) {
  const struct {
    const char* name;
    std::string utf8;
  } cases[] = {
      {"digits", std::string(kMegabyte, '1')},
      {"Chinese",
       [] {
         std::string text;
         while (text.size() < kMegabyte) text += "北京市东城区";
         return text;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TCliRun run = test::RunCliOn({"--format", "json"}, c.utf8, BuiltInDivisionTable());
    EXPECT_EQ(run.status, kExitClean);
    ASSERT_EQ(LineCount(run.out), 1u);
    nlohmann::json record = nlohmann::json::parse(run.out);
    TQueryResult expected = QueryIdNumber(Utf8ToGbk(c.utf8), BuiltInDivisionTable());
    EXPECT_EQ(record["input"], c.utf8);
    EXPECT_EQ(record["check_passed"], expected.CheckPassed);
    EXPECT_EQ(record["birth_date"], GbkToUtf8(expected.BirthDateText));
    EXPECT_EQ(record["locality"], GbkToUtf8(expected.LocalityText));
  }
}

TEST(CliOnRandomBytes, AnswersEveryLineInEitherEncoding) {
  // About 4,000 lines of random bytes, some with CR, NUL, tabs and broken UTF-8 and GBK.
  const std::string bytes = RandomBytes(kMegabyte, 6);
  for (const char* encoding : {"utf-8", "gbk"}) {
    for (const char* format : {"tsv", "csv", "json"}) {
      SCOPED_TRACE(std::string(encoding) + " " + format);
      test::TCliRun run =
          test::RunCliOn({"--encoding", encoding, "--format", format, "--jobs", "4"}, bytes,
                         BuiltInDivisionTable());
      EXPECT_EQ(LineCount(run.out), LineCount(bytes));
      EXPECT_EQ(run.status, std::string(encoding) == "gbk" ? kExitClean : kExitInputProblem);
    }
  }
}

TEST(CliProcess, AnswersATenMegabyteLineWithoutFinalNewline) {
  const std::string line = "110101209901010017" + std::string(10 * kMegabyte, '7');
  test::TCliRun run = RunBinary({}, line);
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(LineCount(run.out), 1u);
  std::vector<std::string> fields = Fields(Lines(run.out)[0]);
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_TRUE(fields[0] == line);
  EXPECT_EQ(fields[3], "成功");
  EXPECT_EQ(fields[8], "(市辖区)东城区");
}

TEST(CliProcess, QueriesNulBytesAsPartOfTheLine) {
  using namespace std::string_literals;
  const std::string input =
      "110101\0"
      "20990101\n\0\0\0\n\n"s;
  test::TCliRun run = RunBinary({"--format", "json"}, input);
  EXPECT_EQ(run.status, kExitClean);
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  nlohmann::json first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["input"],
            "110101\0"
            "20990101"s);
  // The NUL is a character of code 0: its weighted value 0 - 48 wraps round like any other.
  EXPECT_EQ(first["upgraded_number"],
            "11010119\0"
            "209901011"s);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["input"], "\0\0\0"s);
}

TEST(CliProcess, ReportsEachBadInputAndAnswersEveryLineItRead) {
  TScratchFiles scratch;
  const std::string good = scratch.Path("good.txt");
  WriteFile(good, "110101209901010017\n1");  // no final newline
  // A name in Chinese reaches the system as the user typed it, and the messages name it so.
  const std::string broken = scratch.Path("号码.txt");
  WriteFile(broken, "1\n\xff\xfe\n3\r\n");
  const std::string missing = scratch.Path("missing.txt");
  const std::string folder = testing::TempDir();

  test::TCliRun utf8 = RunBinary({broken, "-", good}, "stdin\n");
  EXPECT_EQ(utf8.status, kExitInputProblem);
  EXPECT_EQ(LineCount(utf8.out), 6u);
  EXPECT_EQ(utf8.err,
            "idquery-cli: " + broken + ":2: invalid UTF-8, answered with \"?\" in its place\n");

  test::TCliRun unreadable = RunBinary({folder, good, missing}, "");
  EXPECT_EQ(unreadable.status, kExitFailure);
  EXPECT_EQ(LineCount(unreadable.out), 2u);
  // A folder is named as one everywhere; the cause of a missing file is the system's wording.
  const std::string folderMessage = "idquery-cli: cannot read " + folder + ": Is a directory\n";
  const std::string missingMessage = "idquery-cli: cannot open " + missing + ": ";
  EXPECT_EQ(unreadable.err.substr(0, folderMessage.size() + missingMessage.size()),
            folderMessage + missingMessage);
  EXPECT_GT(unreadable.err.size(), folderMessage.size() + missingMessage.size() + 1);
  EXPECT_EQ(unreadable.err.back(), '\n');
}

}  // namespace
}  // namespace idq

/*
 * Runs the command line on the built-in division table. One test checks that --table writes the
 * table out unchanged in both encodings; the other checks the province and locality given for each
 * listed edge case.
 */
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>
#include <platform/CodePage.h>

#include <fstream>
#include <sstream>

#include "CliRun.h"
#include "TablePlaceCases.h"

namespace idq {
namespace {

using test::Fields;
using test::Lines;

TEST(IdqueryCliTable, WritesTheBuiltInTableInEitherEncoding) {
  test::TCliRun gbk = test::RunCliOn({"--table", "--encoding", "gbk"}, "", BuiltInDivisionTable());
  EXPECT_EQ(gbk.status, kExitClean);
  EXPECT_TRUE(gbk.out == BuiltInDivisionTable().Text());

  test::TCliRun utf8 = test::RunCliOn({"--table"}, "", BuiltInDivisionTable());
  EXPECT_EQ(Lines(utf8.out).size(), 4622u);
  // Opened as binary so that line ends are compared as they stand.
  std::ifstream source(IDQUERY_TABLE_SOURCE, std::ios::binary);
  std::stringstream rows;
  rows << source.rdbuf();
  EXPECT_TRUE(utf8.out == rows.str());
}

TEST(IdqueryCliTable, GivesThePlaceOfEveryEdgeCase) {
  const auto& cases = test::kTablePlaceCases;
  std::string input;
  for (const auto& c : cases) input += std::string(c.numberBegins) + "199001010011\n";
  for (const char* encoding : {"utf-8", "gbk"}) {
    test::TCliRun run =
        test::RunCliOn({"--jobs", "2", "--encoding", encoding}, input, BuiltInDivisionTable());
    // The expected places are compared as UTF-8, so GBK output is converted first.
    if (std::string(encoding) == "gbk") run.out = GbkToUtf8(run.out);
    std::vector<std::string> lines = Lines(run.out);
    // Stops before `cases` could be indexed past its end; line i must answer case i even with two
    // jobs.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].numberBegins) + " " + encoding);
      std::vector<std::string> fields = Fields(lines[i]);
      ASSERT_EQ(fields.size(), 9u);
      EXPECT_EQ(fields[7], cases[i].province);
      EXPECT_EQ(fields[8], cases[i].locality);
    }
  }
}

}  // namespace
}  // namespace idq

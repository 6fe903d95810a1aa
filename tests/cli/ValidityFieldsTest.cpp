// The fields for programs beside the window's nine: validity, its reason, the code of every year,
// the ISO birth date and the sex code; and --fields, which chooses the fields of TSV and CSV.
#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>
#include <platform/CodePage.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliRun.h"
#include "GbkLiteral.h"

namespace idq {
namespace {

using test::Fields;
using test::Lines;

test::TCliRun RunBuiltIn(const std::vector<std::string>& args, const std::string& input) {
  return test::RunCliOn(args, input, BuiltInDivisionTable());
}

TEST(ValidityFields, SayWhetherANumberCouldBeRealAndWhatItsCodeIs) {
  const struct {
    const char* number;
    bool valid;
    const char* reason;
    const char* status;
    nlohmann::json firstYear;
    nlohmann::json lastYear;
    const char* county;
    nlohmann::json birthDate;
  } cases[] = {
      // Newer than the built-in table, which names only its prefecture.
      {"120116199003074510", true, "", "newer", 2009, 2021, "滨海新区", "1990-03-07"},
      {"abcdefghijklmno", false, "characters", "unknown", nullptr, nullptr, "", nullptr},
      {"110101991301001", false, "date", "current", 2002, 2021, "东城区", nullptr},
      // Abolished before the oldest revision: an unknown code, and no failure.
      {"412723199003074518", true, "", "unknown", nullptr, nullptr, "", "1990-03-07"},
      {"110103199003074517", true, "", "abolished", 2002, 2009, "崇文区", "1990-03-07"},
      {"900004199003074515", false, "province", "unknown", nullptr, nullptr, "", "1990-03-07"},
      {"110101209901010017", false, "future_date", "current", 2002, 2021, "东城区", "2099-01-01"},
  };
  for (const auto& c : cases) {
    const test::TCliRun run = RunBuiltIn({"--format=json"}, std::string(c.number) + "\n");
    ASSERT_EQ(run.status, kExitClean) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["valid"], c.valid) << c.number;
    EXPECT_EQ(answer["reason"], c.reason) << c.number;
    EXPECT_EQ(answer["code_status"], c.status) << c.number;
    EXPECT_EQ(answer["code_first_year"], c.firstYear) << c.number;
    EXPECT_EQ(answer["code_last_year"], c.lastYear) << c.number;
    EXPECT_EQ(answer["code_county"], c.county) << c.number;
    EXPECT_EQ(answer["birth_date_iso"], c.birthDate) << c.number;
    // The window's fields are as the query gives them.
    const TQueryResult shown = QueryIdNumber(c.number, BuiltInDivisionTable());
    EXPECT_EQ(answer["check_passed"], shown.CheckPassed) << c.number;
    EXPECT_EQ(answer["province"], GbkToUtf8(shown.ProvinceText)) << c.number;
    EXPECT_EQ(answer["locality"], GbkToUtf8(shown.LocalityText)) << c.number;
    EXPECT_EQ(answer["birth_date"], GbkToUtf8(shown.BirthDateText)) << c.number;
  }
  // And the nine fields of TSV are the window's.
  EXPECT_EQ(RunBuiltIn({}, "120116199003074510\n").out,
            "120116199003074510\t\t\t成功\tgreen\t1990年03月07日\t男\t天津市\t(市辖区)\n");
}

TEST(ValidityFields, AreChosenForTsvAndCsvByFields) {
  const std::string numbers = "120116199003074510\nabcdefghijklmno\n";
  test::TCliRun run =
      RunBuiltIn({"--fields=input,valid,reason,code_status,code_first_year,code_county,"
                  "birth_date_iso,sex_code",
                  "--header"},
                 numbers);
  EXPECT_EQ(run.status, kExitClean) << run.err;
  EXPECT_EQ(run.out,
            "input\tvalid\treason\tcode_status\tcode_first_year\tcode_county\tbirth_date_iso\t"
            "sex_code\n"
            "120116199003074510\ttrue\t\tnewer\t2009\t滨海新区\t1990-03-07\tM\n"
            "abcdefghijklmno\tfalse\tcharacters\tunknown\t\t\t\t\n");
  // In any order, the input too, and the window's own fields among them.
  run = RunBuiltIn({"--format=csv", "--fields", "code,province,input,check_color"}, numbers);
  EXPECT_EQ(run.out, "120116,天津市,120116199003074510,green\r\n,,abcdefghijklmno,green\r\n");
  // After a record's own fields; a spreadsheet keeps the code's digits.
  run = RunBuiltIn({"--input-format=csv", "--input-header", "--spreadsheet", "--fields=valid,code"},
                   "id\n412723199003074518\n");
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"\xEF\xBB\xBFid,valid,code\r",
                                                      "\"=\"\"412723199003074518\"\"\",true,\"="
                                                      "\"\"412723\"\"\"\r"}));
  run = RunBuiltIn({"--find", "--fields=valid,code_status"}, "a 120116199003074510 b\n");
  // The chosen fields after the place of the number, then its end and confidence.
  EXPECT_EQ(Fields(Lines(run.out)[0]).size(), 10u);
  EXPECT_EQ(Fields(Lines(run.out)[0])[7], "newer");

  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--fields=valid,nothing"},
        {"--fields=valid,"},
        {"--fields=valid", "--format=json"},
        {"--fields="},
        {"--fields=valid", "--mask"}}) {
    run = RunBuiltIn(refused, numbers);
    EXPECT_EQ(run.status, kExitFailure) << refused[0];
    EXPECT_EQ(run.out, "") << refused[0];
  }
  EXPECT_NE(RunBuiltIn({"--fields=nothing"}, "").err.find("the fields: input, upgrade_notice"),
            std::string::npos);
}

}  // namespace
}  // namespace idq

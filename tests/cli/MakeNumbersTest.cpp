#include <core/NumberFinder.h>
#include <core/NumberValidity.h>
#include <core/Query.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CliRun.h"
#include "GbkLiteral.h"

namespace idq {
namespace {

using test::Gbk;
using test::Lines;

test::TCliRun Make(const std::vector<std::string>& args) {
  return test::RunCliOn(args, "", BuiltInDivisionTable());
}

TEST(IdqueryCliMake, EveryNumberQueriesWithTheRegionDatesAndSexAsked) {
  const test::TCliRun run = Make({"--make", "3000", "--region", "4401", "--born",
                                  "1980-02-28..19800301", "--sex", "f", "--seed", "7"});
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> numbers = Lines(run.out);
  ASSERT_EQ(numbers.size(), 3000u);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
  std::set<std::string> codes;
  std::set<std::string> dates;
  for (const std::string& number : numbers) {
    const TQueryResult result = QueryIdNumber(number, BuiltInDivisionTable());
    ASSERT_EQ(number.size(), 18u) << number;
    EXPECT_TRUE(result.CheckPassed) << number;
    EXPECT_EQ(result.SexText, Gbk("女")) << number;
    EXPECT_EQ(result.ProvinceText, Gbk("广东省")) << number;
    EXPECT_TRUE(result.LocalityText.starts_with(Gbk("(广州市)"))) << number;
    EXPECT_TRUE(number.starts_with("4401") && !number.starts_with("440100")) << number;
    EXPECT_TRUE(IsValidNumber(number, BuiltInCodeHistory(), Today())) << number;
    codes.insert(number.substr(0, 6));
    dates.insert(number.substr(6, 8));
  }
  EXPECT_EQ(dates, (std::set<std::string>{"19800228", "19800229", "19800301"}));
  EXPECT_GT(codes.size(), 5u);  // the counties of the prefecture, not one of them
}

TEST(IdqueryCliMake, GivesTheSameNumbersForTheSameSeed) {
  const std::vector<std::string> args = {"--make", "200", "--seed", "42"};
  const test::TCliRun first = Make(args);
  EXPECT_EQ(Make(args).out, first.out);
  EXPECT_NE(Make({"--make", "200", "--seed", "43"}).out, first.out);
  EXPECT_EQ(Make({"--make", "0200", "--seed", "042"}).out, first.out);  // decimal, not octal
  EXPECT_NE(Make({"--make", "200"}).out, Make({"--make", "200"}).out);
  for (const std::string& number : Lines(first.out)) {
    EXPECT_TRUE(IsValidNumber(number, BuiltInCodeHistory(), Today())) << number;
    EXPECT_NE(number.substr(4, 2), "00") << number;  // a county
    EXPECT_GE(number.substr(6, 8), "19400101") << number;
  }
}

TEST(IdqueryCliMake, MakesEveryNumberThatFitsAndNoMore) {
  const std::vector<std::string> oneDay = {"--region", "110101", "--born", "2000-01-01..2000-01-01",
                                           "--sex",    "m",      "--make"};
  std::vector<std::string> args = oneDay;
  args.push_back("500");
  // The three digits before the check digit are free, which is 1000 values, and the odd ones are
  // male: 500 for one county and one day.
  const std::vector<std::string> numbers = Lines(Make(args).out);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), 500u);
  // No bound of its own on the count: the space of numbers is the bound, however large N is.
  for (const char* tooMany : {"501", "100000001", "18446744073709551615", "99999999999999999999"}) {
    // Replaces the count, which is the last argument. 18446744073709551615 is 2^64 - 1 and the
    // value after it does not fit in 64 bits, yet both must get the same message as 501.
    args.back() = tooMany;
    const test::TCliRun run = Make(args);
    EXPECT_EQ(run.status, kExitFailure) << tooMany;
    EXPECT_EQ(run.out, "") << tooMany;
    EXPECT_NE(run.err.find("only 500 distinct numbers"), std::string::npos) << run.err;
  }
}

TEST(IdqueryCliMake, DrawsOnlyCountiesOfTheTableOrOfTheNewestRevision) {
  const test::TCliRun table = Make({"--make", "100000", "--seed", "3"});
  ASSERT_EQ(table.status, kExitClean);
  const std::vector<std::string> numbers = Lines(table.out);
  ASSERT_EQ(numbers.size(), 100000u);
  for (const std::string& number : numbers) {
    ASSERT_FALSE(number.starts_with("8888") || number.starts_with("90")) << number;
    ASSERT_NE(number.substr(4, 2), "00") << number;
  }
  // 120116 and 120117 of Tianjin are newer than the table; 120107, 120108, 120109 are gone.
  const test::TCliRun newest =
      Make({"--make", "2000", "--codes", "newest", "--region", "12", "--seed", "3"});
  ASSERT_EQ(newest.status, kExitClean);
  std::set<std::string> codes;
  for (const std::string& number : Lines(newest.out)) {
    EXPECT_TRUE(IsValidNumber(number, BuiltInCodeHistory(), Today())) << number;
    codes.insert(number.substr(0, 6));
  }
  EXPECT_TRUE(codes.contains("120116") && codes.contains("120117"));
  EXPECT_TRUE(codes.contains("120101"));
  EXPECT_FALSE(codes.contains("120107"));
  EXPECT_EQ(Make({"--make", "5", "--codes", "newest", "--region", "120116"}).status, kExitClean);
  EXPECT_EQ(Make({"--make", "1", "--codes", "newest", "--region", "120107"}).status, kExitFailure);
  EXPECT_EQ(Make({"--make", "1", "--codes", "old"}).status, kExitFailure);
}

TEST(IdqueryCliMake, RefusesARegionTheTableDoesNotHoldAndOptionsThatDoNotFit) {
  const test::TCliRun unknown = Make({"--make", "1", "--region", "1199"});
  EXPECT_EQ(unknown.status, kExitFailure);
  EXPECT_NE(unknown.err.find("the table holds no region 1199"), std::string::npos);
  // The table's rows of the abroad and those that name no division are no region.
  for (const char* region : {"90", "9001", "900004", "8888", "888801"}) {
    const test::TCliRun run = Make({"--make", "1", "--region", region});
    EXPECT_EQ(run.status, kExitFailure) << region;
    EXPECT_NE(run.err.find("holds no region"), std::string::npos) << run.err;
  }
  // 滨海新区 came after the table.
  EXPECT_EQ(Make({"--make", "1", "--region", "120116"}).status, kExitFailure);
  const std::vector<std::string> refused[] = {
      {"--make", "0"},
      {"--make", "00"},
      {"--make", "0x10"},
      {"--make", "+5"},
      {"--make", "1", "--seed", "0x10"},
      {"--make", "1", "--region", "1"},
      {"--make", "1", "--region", "1101a1"},
      {"--make", "1", "--born", "2000-02-30..2000-03-01"},
      {"--make", "1", "--born", "2001-01-01..2000-12-31"},
      {"--make", "1", "--born", "2000-01-01"},
      // No one holding a number is born in years to come, or before 1900.
      {"--make", "1", "--born", "2000-01-01..2999-12-31"},
      {"--make", "1", "--born", "0000-01-01..0000-12-31"},
      {"--make", "1", "--born", "1800-01-01..1990-12-31"},
      // Past 2^64 - 1 a seed would be taken for the largest.
      {"--make", "1", "--seed", "18446744073709551616"},
      {"--make", "1", "--seed", "99999999999999999999"},
      {"--make", "1", "--sex", "x"},
      {"--make", "1", "numbers.txt"},
      {"--make", "1", "--format=json"},
      {"--make", "1", "--find"},
      {"--region", "11"},
      {"--seed", "1"},
  };
  for (const auto& args : refused) {
    const test::TCliRun run = Make(args);
    EXPECT_EQ(run.status, kExitFailure) << args.back();
    EXPECT_NE(run.err.find("Try 'idquery-cli --help'"), std::string::npos) << args.back();
  }
}

}  // namespace
}  // namespace idq

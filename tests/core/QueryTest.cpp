#include <core/Query.h>
#include <gtest/gtest.h>

#include "GbkLiteral.h"
#include "QueryCases.h"

namespace idq {
namespace {

using test::Gbk;

// One row for each level, so a number starting with 110101 finds its province, prefecture and
// county.
TDivisionTable BeijingTable() {
  return {Gbk("110000　北京市"), Gbk("110100　　市辖区"), Gbk("110101　　　东城区")};
}

TEST(QueryIdNumber, GivesEveryFieldOfTheRecord) {
  TDivisionTable table = BeijingTable();
  for (const test::TQueryCase& c : test::kQueryCases) {
    test::ExpectRecordOf(c, QueryIdNumber(Gbk(c.input), table));
  }
}

TEST(QueryIdNumber, UpgradesExactlyFifteenBytesWhateverTheyHold) {
  TDivisionTable table = BeijingTable();
  EXPECT_EQ(QueryIdNumber("11010199130100", table).UpgradedNumber, "");    // 14 bytes
  EXPECT_EQ(QueryIdNumber("1101019913010011", table).UpgradedNumber, "");  // 16 bytes
  // Seven double-byte characters and one blank: 15 bytes, upgraded though no digit is in it.
  TQueryResult result = QueryIdNumber(Gbk("身份证号码输入 "), table);
  EXPECT_EQ(result.UpgradeNotice, Gbk("升为18位为:"));
  EXPECT_EQ(result.UpgradedNumber.size(), 18u);
}

TEST(QueryIdNumber, FifteenAndEighteenCharacterFormsShareThePlace) {
  TDivisionTable table = BeijingTable();
  TQueryResult fifteen = QueryIdNumber("110101991301001", table);
  // The upgraded number goes back in as input. Its first six characters are unchanged, so the
  // place must be too.
  TQueryResult eighteen = QueryIdNumber(fifteen.UpgradedNumber, table);
  EXPECT_EQ(fifteen.ProvinceText, Gbk("北京市"));
  EXPECT_EQ(fifteen.LocalityText, Gbk("(市辖区)东城区"));
  EXPECT_EQ(eighteen.ProvinceText, fifteen.ProvinceText);
  EXPECT_EQ(eighteen.LocalityText, fifteen.LocalityText);
  EXPECT_EQ(eighteen.UpgradeNotice, "");
}

TEST(QueryIdNumber, DoesNotDependOnEarlierQueries) {
  // Short texts leave check positions unfilled; they must read the same whatever came before.
  TDivisionTable table = BeijingTable();
  const std::string inputs[] = {
      "", "1", Gbk("输入身份证号码"), "x", Gbk("身份证号码输入 "), "110101209901010017"};
  for (const std::string& first : inputs) {
    for (const std::string& second : inputs) {
      TQueryResult alone = QueryIdNumber(second, table);
      QueryIdNumber(first, table);
      // The result from before the query of first must come back after it. The 36 ordered pairs
      // include each text following itself, and long texts before short ones, where leftover units
      // would show.
      EXPECT_EQ(QueryIdNumber(second, table), alone) << "after " << first;
    }
  }
}

TEST(ViewIdNumber, ACopyKeepsItsTextsWhenTheOriginalIsOverwritten) {
  // The upgraded number, the birth date and the composed locality are bytes of the view's own;
  // the short key "11010" finds no code row, so its locality is composed.
  TDivisionTable table = BeijingTable();
  for (const char* input : {"110101991301001", "11010"}) {
    TQueryView view = ViewIdNumber(input, table);
    const TQueryView copy = view;
    view = ViewIdNumber(Gbk("身份证号码输入 "), table);
    EXPECT_EQ(ToQueryResult(copy), QueryIdNumber(input, table)) << input;
  }
}

}  // namespace
}  // namespace idq

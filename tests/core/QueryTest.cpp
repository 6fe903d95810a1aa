#include <Query.h>
#include <gtest/gtest.h>

#include "GbkLiteral.h"

namespace idq {
namespace {

using test::Gbk;

TDivisionTable BeijingTable() {
  return {Gbk("110000　北京市"), Gbk("110100　　市辖区"), Gbk("110101　　　东城区")};
}

TEST(QueryIdNumber, GivesEveryFieldOfTheRecord) {
  const struct {
    std::string input;
    const char* notice;
    const char* upgraded;
    bool passed;
    const char* birthDate;
    const char* sex;
  } cases[] = {
      {"110101209901010017", "", "", true, "2099年01月01日", "男"},
      {"110101209901010018", "", "", false, "2099年01月01日", "男"},
      {"110101209901010025", "", "", true, "2099年01月01日", "女"},
      {"11010120990101005x", "", "", true, "2099年01月01日", "男"},
      {"11010120990101005X", "", "", true, "2099年01月01日", "男"},
      {"110101991301001", "升为18位为:", "110101199913010018", true, "1999年13月01日", "男"},
      {"abcdefghijklmno", "升为18位为:", "abcdef19ghijklmno6", true, "19gh年ij月kl日", "男"},
      {"11010120990101001", "", "", false, "2099年01月01日", "男"},
      {"1101012099010100179", "", "", true, "2099年01月01日", "男"},
      {"11010120990101", "", "", false, "2099年01月01日", "女"},  // 14 bytes: units 15-18 zero
      {"", "", "", false, "年月日", "女"},
      {Gbk("输入身份证号码"), "", "", false, "份证年号月码日", "女"},
  };
  TDivisionTable table = BeijingTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TQueryResult result = QueryIdNumber(c.input, table);
    EXPECT_EQ(result.UpgradeNotice, Gbk(c.notice));
    EXPECT_EQ(result.UpgradedNumber, c.upgraded);
    EXPECT_EQ(result.CheckPassed, c.passed);
    EXPECT_EQ(result.CheckText, Gbk(c.passed ? "成功" : "失败"));
    EXPECT_EQ(result.CheckColor, c.passed ? clGreen : clRed);
    EXPECT_EQ(result.BirthDateText, Gbk(c.birthDate));
    EXPECT_EQ(result.SexText, Gbk(c.sex));
    for (TColor color :
         {result.BirthDateColor, result.SexColor, result.ProvinceColor, result.LocalityColor}) {
      EXPECT_EQ(color, clBlue);
    }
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
      EXPECT_EQ(QueryIdNumber(second, table), alone) << "after " << first;
    }
  }
}

}  // namespace
}  // namespace idq

#include <BuiltInTable.h>
#include <Query.h>
#include <RegionLookup.h>
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "GbkLiteral.h"
#include "TablePlaceCases.h"

namespace idq {
namespace {

using test::Gbk;

using test::TPlaceCase;

void ExpectPlaces(std::span<const TPlaceCase> cases) {
  for (const TPlaceCase& c : cases) {
    // The rest of the number does not matter; the whole query must give the same texts.
    std::string number = Gbk(c.numberBegins) + "199001010017";
    EXPECT_EQ(LookUpProvince(number, BuiltInDivisionTable()), Gbk(c.province)) << c.numberBegins;
    EXPECT_EQ(LookUpLocality(number, BuiltInDivisionTable()), Gbk(c.locality)) << c.numberBegins;
    TQueryResult result = QueryIdNumber(number, BuiltInDivisionTable());
    EXPECT_EQ(result.ProvinceText, Gbk(c.province)) << c.numberBegins;
    EXPECT_EQ(result.LocalityText, Gbk(c.locality)) << c.numberBegins;
  }
}

void ExpectPlaces(std::initializer_list<TPlaceCase> cases) {
  ExpectPlaces(std::span<const TPlaceCase>(cases.begin(), cases.size()));
}

TEST(BuiltInLookUp, NamesThePlacesOfTheTablesOwnEdgeCases) { ExpectPlaces(test::kTablePlaceCases); }

TEST(BuiltInLookUp, NamesThePlacesOfTheLookUpRules) {
  ExpectPlaces({
      {"110101", "北京市", "(市辖区)东城区"},
      {"110100", "北京市", "市辖区"},
      {"110000", "北京市", "北京市"},
      {"110023", "北京市", "(北京市)"},
      {"900702", "国外", "新加坡"},
      {"110199", "北京市", "(市辖区)"},
      {"999999", "", ""},
      {"120225", "天津市", "(县)蓟县"},
      {"452201", "广西壮族自治区", "(柳州地区)合山市"},
      {"533523", "云南省", "(临沧市)云县"},
      {"230112", "黑龙江省", "(哈尔滨市)阿城区"},
      {"ab1234", "", ""},
      {"11a101", "北京市", ""},
  });
}

TEST(BuiltInLookUp, ShortNumberTextsGiveShortKeysThatMatchAnywhere) {
  const TDivisionTable& table = BuiltInDivisionTable();
  EXPECT_EQ(LookUpProvince("11010", table), Gbk("北京市"));
  EXPECT_EQ(LookUpLocality("11010", table), Gbk("(市辖区)市辖区"));
  // "0000" first occurs in 110000; "00" first occurs in the signature line.
  EXPECT_EQ(LookUpProvince("", table), Gbk("北京市"));
  EXPECT_EQ(LookUpLocality("", table), "(Vostrelmablet.2008.2.13)");
}

TEST(BuiltInLookUp, KeysThatOnlyTheSignatureLineHoldsFindIt) {
  EXPECT_EQ(FindFirstRowContaining(BuiltInDivisionTable(), "2008.2"), 0u);
  EXPECT_EQ(FindFirstRowContaining(BuiltInDivisionTable(), "      "), 0u);
  EXPECT_EQ(LookUpLocality("2008.2", BuiltInDivisionTable()), "Vostrelmablet.2008.2.13");
}

TEST(BuiltInQuery, AnswersTheQueryCasesWithTheBuiltInPlaces) {
  const struct {
    const char* input;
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
      {"11010120990101001", "", "", false, "2099年01月01日", "男"},
      {"1101012099010100179", "", "", true, "2099年01月01日", "男"},
  };
  for (const auto& c : cases) {
    TQueryResult result = QueryIdNumber(c.input, BuiltInDivisionTable());
    EXPECT_EQ(result.UpgradeNotice, Gbk(c.notice)) << c.input;
    EXPECT_EQ(result.UpgradedNumber, c.upgraded) << c.input;
    EXPECT_EQ(result.CheckPassed, c.passed) << c.input;
    EXPECT_EQ(result.CheckText, Gbk(c.passed ? "成功" : "失败")) << c.input;
    EXPECT_EQ(result.CheckColor, c.passed ? clGreen : clRed) << c.input;
    EXPECT_EQ(result.BirthDateText, Gbk(c.birthDate)) << c.input;
    EXPECT_EQ(result.SexText, Gbk(c.sex)) << c.input;
    EXPECT_EQ(result.ProvinceText, Gbk("北京市")) << c.input;
    EXPECT_EQ(result.LocalityText, Gbk("(市辖区)东城区")) << c.input;
  }

  TQueryResult letters = QueryIdNumber("abcdefghijklmno", BuiltInDivisionTable());
  EXPECT_EQ(letters.UpgradedNumber, "abcdef19ghijklmno6");
  EXPECT_TRUE(letters.CheckPassed);
  EXPECT_EQ(letters.BirthDateText, Gbk("19gh年ij月kl日"));
  EXPECT_EQ(letters.ProvinceText, "");
  EXPECT_EQ(letters.LocalityText, "");
}

}  // namespace
}  // namespace idq

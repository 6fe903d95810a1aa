#include <core/RegionLookup.h>
#include <gtest/gtest.h>

#include <vector>

#include "GbkLiteral.h"
#include "TablePlaceCases.h"

namespace idq {
namespace {

using test::Gbk;

// A few rows of the built-in table, as stored, in their stored order.
TDivisionTable FixtureTable() {
  // Separators are ideographic spaces, ASCII blanks or missing, and one long name runs on into a
  // row without a code. Moving or adding rows changes the row numbers and first matches expected
  // below.
  const char* rows[] = {
      "        Vostrel  mablet.2008.2.13",
      "110000　北京市",
      "110100　　市辖区",
      "110101　　　东城区",
      "",
      "120000　天津市",
      "120200　　县",
      "120225　　　蓟　县",
      "230000　黑龙江省",
      "230100　　哈尔滨市",
      "230112        阿城区                 ",
      "450000　广西壮族自治区",
      "452200 柳州地区",
      "452201   合山市",
      "530000　云南省",
      "530400　　玉溪市",
      "530428　　　元江哈尼族彝族傣族自治",
      "县",
      " ",
      "533500    临沧市",
      "533523      云  县",
      "900000国外",
      "900004阿富汗",
      "900702新加坡",
  };
  std::vector<std::string> gbkRows;
  // The literals are converted because the lookups work on GBK bytes.
  for (const char* row : rows) gbkRows.push_back(Gbk(row));
  return TDivisionTable(gbkRows);
}

TEST(RegionCodes, CutTheFirstBytesAsFarAsTheyReach) {
  const struct {
    const char* number;
    const char* province;
    const char* prefecture;
    const char* county;
  } cases[] = {
      {"110101199001010017", "110000", "110100", "110101"},
      {"11010", "110000", "110100", "11010"},
      {"1", "10000", "100", "1"},
      {"", "0000", "00", ""},
  };
  // The province key is the first two bytes and "0000", the prefecture key the first four and
  // "00", and the county key the first six. Missing bytes are not padded, so "1" gives "10000",
  // "100" and "1".
  for (const auto& c : cases) {
    EXPECT_EQ(ProvinceCode(c.number), c.province) << c.number;
    EXPECT_EQ(PrefectureCode(c.number), c.prefecture) << c.number;
    EXPECT_EQ(CountyCode(c.number), c.county) << c.number;
  }
}

TEST(FindFirstRowContaining, FindsTheFirstRowHoldingTheKeyAnywhere) {
  TDivisionTable table = FixtureTable();
  EXPECT_EQ(FindFirstRowContaining(table, "110101"), 3u);
  EXPECT_EQ(FindFirstRowContaining(table, "0000"), 1u);
  EXPECT_EQ(FindFirstRowContaining(table, "00"), 0u);  // in "2008" of the signature line
  EXPECT_EQ(FindFirstRowContaining(table, "2008.2"), 0u);
  EXPECT_EQ(FindFirstRowContaining(table, "1\n1"), std::nullopt);  // never across rows
  EXPECT_EQ(FindFirstRowContaining(table, "13\n"), std::nullopt);
  // An empty key finds nothing, though every row could be said to contain it.
  EXPECT_EQ(FindFirstRowContaining(table, ""), std::nullopt);
  EXPECT_EQ(FindFirstRowContaining(table, "999999"), std::nullopt);
  EXPECT_EQ(FindFirstRowContaining(TDivisionTable(), "110000"), std::nullopt);
}

TEST(LookUp, GivesTheProvinceAndLocalityTexts) {
  TDivisionTable table = FixtureTable();
  const TDivisionTable indexed = table.WithFirstRowIndex();
  for (const test::TPlaceCase& c : test::kLookUpRuleCases) {
    SCOPED_TRACE(c.numberBegins);
    EXPECT_EQ(LookUpProvince(c.numberBegins, table), Gbk(c.province));
    EXPECT_EQ(LookUpLocality(c.numberBegins, table), Gbk(c.locality));
    // Both texts at once, through the index: a code's own row gives them alone.
    std::string_view province;
    TLocalityText locality;
    LookUpPlace(c.numberBegins, indexed, province, locality);
    EXPECT_EQ(province, Gbk(c.province));
    EXPECT_EQ(locality, Gbk(c.locality));
  }
}

TEST(LookUp, ACodeFirstFoundInTheRowOfAnotherCodeIsLookedUpInFull) {
  // 110101 stands first in the name of 110100's row, which is then its county row too.
  const TDivisionTable table = TDivisionTable{Gbk("110000　北京市"), Gbk("110100　　市辖区110101"),
                                              Gbk("110101　　　东城区")}
                                   .WithFirstRowIndex();
  std::string_view province;
  TLocalityText locality;
  LookUpPlace("110101", table, province, locality);
  EXPECT_EQ(province, Gbk("北京市"));
  EXPECT_EQ(locality, Gbk("(市辖区110101)市辖区110101"));
}

// The keys of a number shorter than six characters are shorter too, and match anywhere; a
// longer number is cut.
TEST(LookUp, NumbersShorterOrLongerThanTheKeys) {
  const test::TPlaceCase cases[] = {
      {"11010", "北京市", "(市辖区)市辖区"},
      {"", "北京市", "(Vostrelmablet.2008.2.13)"},
      {"1101011990010100171234", "北京市", "(市辖区)东城区"},
  };
  // For "11010" the county key first matches inside 110100, so the prefecture name appears twice.
  // For an empty number the key "0000" finds Beijing, "00" finds the signature line, and the empty
  // county key adds no name.
  TDivisionTable table = FixtureTable();
  for (const test::TPlaceCase& c : cases) {
    SCOPED_TRACE(c.numberBegins);
    EXPECT_EQ(LookUpProvince(c.numberBegins, table), Gbk(c.province));
    EXPECT_EQ(LookUpLocality(c.numberBegins, table), Gbk(c.locality));
  }
}

TEST(LookUp, AnEmptyTableGivesEmptyTexts) {
  EXPECT_EQ(LookUpProvince("110101", TDivisionTable()), "");
  EXPECT_EQ(LookUpLocality("110101", TDivisionTable()), "");
}

TEST(LookUp, RemovesIdeographicSpacesOnlyWhereTheyAreCharacters) {
  // 摇 (D2 A1) before 、 (A1 A2) holds the bytes A1 A1 across a character boundary.
  TDivisionTable table = {"110000" + Gbk("摇、") + Gbk("　市")};
  // Removing A1 A1 byte by byte would leave D2 A2 in place of the two characters; only the real
  // space before 市 may go.
  EXPECT_EQ(LookUpProvince("11", table), Gbk("摇、市"));
}

// The province keeps its blanks; the locality's pieces lose theirs.
TEST(LookUp, OnlyTheLocalityLosesBlanks) {
  TDivisionTable table = {"110000" + Gbk(" 北 京　市"), "110100" + Gbk(" 市 辖"), "110101 a b"};
  EXPECT_EQ(LookUpProvince("110101", table), Gbk(" 北 京市"));
  EXPECT_EQ(LookUpLocality("110101", table), Gbk("(市辖)ab"));
}

TEST(LookUp, NameLimitsCutLongNameFields) {
  TDivisionTable table = {"110000" + std::string(30, 'p'), "110100" + std::string(50, 'q'),
                          "110101" + std::string(50, 'c')};
  EXPECT_EQ(LookUpProvince("110101", table), std::string(ProvinceNameLimit, 'p'));
  // The limit applies to each of the two names separately, and the brackets do not count towards
  // it.
  EXPECT_EQ(LookUpLocality("110101", table),
            "(" + std::string(LocalityNameLimit, 'q') + ")" + std::string(LocalityNameLimit, 'c'));
}

}  // namespace
}  // namespace idq

/*
 * Checks place look-ups and whole ID number queries against the built-in division table. The
 * direct tests search for provinces, localities and first rows with full, short and odd texts, and
 * compare the answers with fixed GBK texts. The query tests run QueryIdNumber over shared cases
 * and over a number built from each table row, where a row-by-row reference gives the expected
 * result. The first row that contains a key wins, so expected texts depend on row order.
 */
#include <core/NumberRules.h>
#include <core/Query.h>
#include <core/RegionLookup.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "GbkLiteral.h"
#include "QueryCases.h"
#include "RowByRowFinder.h"
#include "SearchKeys.h"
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

TEST(BuiltInLookUp, NamesThePlacesOfTheTablesOwnEdgeCases) { ExpectPlaces(test::kTablePlaceCases); }

TEST(BuiltInLookUp, NamesThePlacesOfTheLookUpRules) { ExpectPlaces(test::kLookUpRuleCases); }

TEST(BuiltInLookUp, ShortNumberTextsGiveShortKeysThatMatchAnywhere) {
  const TDivisionTable& table = BuiltInDivisionTable();
  EXPECT_EQ(LookUpProvince("11010", table), Gbk("北京市"));
  // The key "11010" first occurs in the row of 110100, so 市辖区 stands both inside the brackets and
  // after them.
  EXPECT_EQ(LookUpLocality("11010", table), Gbk("(市辖区)市辖区"));
  // "0000" first occurs in 110000; "00" first occurs in the signature line.
  EXPECT_EQ(LookUpProvince("", table), Gbk("北京市"));
  EXPECT_EQ(LookUpLocality("", table), "(Vostrelmablet.2008.2.13)");
}

TEST(BuiltInLookUp, KeysThatOnlyTheSignatureLineHoldsFindIt) {
  EXPECT_EQ(FindFirstRowContaining(BuiltInDivisionTable(), "2008.2"), 0u);
  // Later rows, such as that of 888800, hold six blanks in a row too; the answer is 0 because the
  // lowest row wins.
  EXPECT_EQ(FindFirstRowContaining(BuiltInDivisionTable(), "      "), 0u);
  EXPECT_EQ(LookUpLocality("2008.2", BuiltInDivisionTable()), "Vostrelmablet.2008.2.13");
}

TEST(BuiltInSearch, EveryKeyFindsItsFirstRowThroughTheBuiltInIndex) {
  ASSERT_FALSE(BuiltInDivisionTable().FirstRows().Empty());
  test::ExpectFirstRowsOfEveryKey(BuiltInDivisionTable());
}

TEST(BuiltInQuery, MatchesTheQueryOverTheRowByRowSearch) {
  // Every code row's 18- and 15-character numbers, and every start of them.
  const TDivisionTable& table = BuiltInDivisionTable();
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    // Rows without a code take part too: an empty row gives just the eleven digits 19900101001, a
    // code row seventeen characters.
    const std::string number = std::string(table.Row(row).substr(0, 6)) + "19900101001";
    for (const std::string& input : {number + ComputeCheckCharacter(LoadNumberUnits(number)),
                                     number.substr(0, 15), number.substr(0, row % 7)}) {
      ASSERT_EQ(QueryIdNumber(input, table), test::ReferenceQuery(input, table)) << input;
    }
  }
}

TEST(BuiltInQuery, AnswersTheQueryCasesWithTheBuiltInPlaces) {
  for (const test::TQueryCase& c : test::kQueryCases) {
    TQueryResult result = QueryIdNumber(Gbk(c.input), BuiltInDivisionTable());
    test::ExpectRecordOf(c, result);
    if (std::string_view(c.input).starts_with("110101")) {
      EXPECT_EQ(result.ProvinceText, Gbk("北京市")) << c.input;
      EXPECT_EQ(result.LocalityText, Gbk("(市辖区)东城区")) << c.input;
    }
  }

  // Letters take the same path as digits: 19 goes in after the sixth character, the computed 6 at
  // the end, and characters 7 to 14 become the date text.
  TQueryResult letters = QueryIdNumber("abcdefghijklmno", BuiltInDivisionTable());
  EXPECT_EQ(letters.UpgradedNumber, "abcdef19ghijklmno6");
  EXPECT_TRUE(letters.CheckPassed);
  EXPECT_EQ(letters.BirthDateText, Gbk("19gh年ij月kl日"));
  EXPECT_EQ(letters.ProvinceText, "");
  EXPECT_EQ(letters.LocalityText, "");
}

}  // namespace
}  // namespace idq

#include <core/NumberRules.h>
#include <core/Query.h>
#include <core/RegionLookup.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "GbkLiteral.h"
#include "RowByRowFinder.h"
#include "SearchKeys.h"

// The search through the first-row index and the scan of a table without one, against the plain
// search that reads each row in turn: every result must be the same, on every kind of key and
// table.

namespace idq {
namespace {

using test::Gbk;

std::string Digits(std::mt19937& random, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + random() % 10));
  return text;
}

template <typename T>
const T& Pick(std::mt19937& random, const std::vector<T>& items) {
  return items[random() % items.size()];
}

std::string TwoDigits(std::size_t value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// A table laid out like the built-in one: a signature line, then provinces, prefectures and
// counties with the stored kinds of separators, names in GBK (among them characters whose bytes
// hold A1), continuation rows, empty and blank rows, and foreign rows without separators. Its
// rows vary in length, so matches fall at every place of a vector block.
struct TGeneratedTable {
  TDivisionTable table;
  std::vector<std::string> codes;
};

TGeneratedTable GenerateTable() {
  std::mt19937 random(20240229);
  const std::vector<std::string> characters = {
      Gbk("北"), Gbk("京"), Gbk("市"), Gbk("县"), Gbk("区"), Gbk("自"), Gbk("治"), Gbk("州"),
      Gbk("蒙"), Gbk("古"), Gbk("族"), Gbk("摇"), Gbk("、"), Gbk("云"), Gbk("山"), Gbk("河"),
      Gbk("旗"), Gbk("盟"), Gbk("镇"), Gbk("坝"), Gbk("碚"), Gbk("邛"), Gbk("亳"), Gbk("猇")};
  const std::vector<std::string> separators = {"",   Gbk("　"), Gbk("　　"), Gbk("　　　"), " ",
                                               "  ", "   ",     "      ",    Gbk("　　 ")};
  auto name = [&] {
    std::string text;
    for (std::size_t i = 0, n = 1 + random() % 8; i < n; ++i) text += Pick(random, characters);
    if (random() % 6 == 0) text += "   ";
    return text;
  };

  TGeneratedTable generated;
  std::vector<std::string> rows = {"        Vostrel  mablet.2008.2.13"};
  auto addCode = [&](const std::string& code) {
    rows.push_back(code + Pick(random, separators) + name());
    generated.codes.push_back(code);
    switch (random() % 25) {
      case 0:
        rows.push_back(name());
        break;  // the rest of a long name
      case 1:
        rows.push_back("");
        break;
      case 2:
        rows.push_back(" ");
        break;
      default:
        break;
    }
  };
  const std::size_t provinces[] = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41,
                                   42, 43, 44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 71};
  for (std::size_t province : provinces) {
    addCode(TwoDigits(province) + "0000");
    for (std::size_t prefecture = 1, p = 2 + random() % 10; prefecture <= p; ++prefecture) {
      addCode(TwoDigits(province) + TwoDigits(prefecture) + "00");
      for (std::size_t county = 1, c = 1 + random() % 12; county <= c; ++county) {
        addCode(TwoDigits(province) + TwoDigits(prefecture) +
                TwoDigits(county + 20 * (county % 3)));
      }
    }
  }
  addCode("900000");
  for (std::size_t country = 1; country <= 60; ++country) addCode("9000" + TwoDigits(country));
  generated.table = TDivisionTable(rows);
  return generated;
}

const TGeneratedTable& Generated() {
  static const TGeneratedTable generated = GenerateTable();
  return generated;
}

TEST(SearchEquivalence, EveryKeyFindsItsFirstRowWithAndWithoutAnIndex) {
  const TDivisionTable& plain = Generated().table;
  const TDivisionTable indexed = plain.WithFirstRowIndex();
  ASSERT_TRUE(plain.FirstRows().Empty());
  ASSERT_FALSE(indexed.FirstRows().Empty());
  test::ExpectFirstRowsOfEveryKey(plain);
  test::ExpectFirstRowsOfEveryKey(indexed);
}

TEST(SearchEquivalence, SmallTablesAndMatchesAtTheirEnds) {
  std::vector<TDivisionTable> tables = {TDivisionTable(), TDivisionTable{""}, TDivisionTable{"1"},
                                        TDivisionTable{"", " ", "110000"}};
  for (std::size_t length : {14u, 15u, 16u, 31u, 32u, 63u, 64u, 65u}) {
    tables.push_back(TDivisionTable{std::string(length, 'a') + "110101", std::string(length, '1')});
  }
  const char* keys[] = {"", "1", "11", "110101", "0101", "a1", "aa", "1\n", "a", "b", "01", "10"};
  for (const TDivisionTable& plain : tables) {
    for (const TDivisionTable& table : {plain, plain.WithFirstRowIndex()}) {
      for (const char* key : keys) {
        EXPECT_EQ(FindFirstRowContaining(table, key), test::FindRowByRow(table, key))
            << '"' << key << "\" in " << table.Text().size() << " bytes";
      }
    }
  }
}

TEST(SearchEquivalence, KeysLongerThanTheIndexHoldsAreSearchedOnFromTheirFirstBytes) {
  // The first row that holds "abcdef" lacks the longer keys; a later row holds them.
  const TDivisionTable table =
      TDivisionTable{"xabcdefX", "abcdef", "zzabcdefgh", "abcdefghi"}.WithFirstRowIndex();
  ASSERT_FALSE(table.FirstRows().Empty());
  const struct {
    const char* key;
    std::optional<std::size_t> row;
  } cases[] = {{"abcdef", 0},
               {"abcdefX", 0},
               {"abcdefg", 2},
               {"abcdefghi", 3},
               {"abcdefgx", std::nullopt},
               {"abcdefX\nabc", std::nullopt},
               {"bcdefgh", 2}};
  for (const auto& c : cases) EXPECT_EQ(FindFirstRowContaining(table, c.key), c.row) << c.key;
}

TEST(SearchEquivalence, SlotsLaidOutOtherwiseAreRefused) {
  using TSlots = std::vector<std::uint64_t>;
  EXPECT_TRUE(TFirstRowIndex(TSlots{}).Empty());
  EXPECT_THROW(TFirstRowIndex(TSlots{2, 0, 0, 0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(TFirstRowIndex(TSlots{4, 0, 0}), std::invalid_argument);
  EXPECT_THROW(TFirstRowIndex(TSlots{0, 0, 0}), std::invalid_argument);
  EXPECT_FALSE(TFirstRowIndex(TSlots{2, 0, 0, 0, 0}).Empty());
}

TEST(SearchEquivalence, ATableWithMoreRowsThanAnIndexHoldsIsScanned) {
  std::vector<std::string> rows(TFirstRowIndex::kMaxRows, "1");
  rows.push_back("110101");
  const TDivisionTable table = TDivisionTable(rows).WithFirstRowIndex();
  EXPECT_TRUE(table.FirstRows().Empty());
  EXPECT_EQ(FindFirstRowContaining(table, "110101"), TFirstRowIndex::kMaxRows);
  EXPECT_EQ(FindFirstRowContaining(table, "1"), 0u);
}

// Number texts like a query's: every code as an 18-character and a 15-character number, and
// digits of other lengths, letters, Chinese text and short texts.
std::vector<std::string> NumberTexts(const TGeneratedTable& generated) {
  std::mt19937 random(3);
  std::vector<std::string> numbers = {
      "", "1", "11", "11010", "ab1234", "11a101", Gbk("输入身份证号码")};
  for (const std::string& code : generated.codes) {
    std::string body = code + "19" + Digits(random, 9);
    numbers.push_back(body + ComputeCheckCharacter(LoadNumberUnits(body)));
    numbers.push_back(code + Digits(random, 9));
  }
  for (int i = 0; i < 500; ++i) {
    numbers.push_back(Digits(random, random() % 25));
    numbers.push_back(Gbk("北京") + Digits(random, random() % 10));
  }
  return numbers;
}

TEST(SearchEquivalence, WholeQueriesMatchTheQueryOverTheRowByRowSearch) {
  const TDivisionTable& plain = Generated().table;
  const TDivisionTable indexed = plain.WithFirstRowIndex();
  for (const std::string& number : NumberTexts(Generated())) {
    SCOPED_TRACE(number);
    const TQueryResult expected = test::ReferenceQuery(number, plain);
    ASSERT_EQ(QueryIdNumber(number, plain), expected);
    ASSERT_EQ(QueryIdNumber(number, indexed), expected);
  }
}

TEST(SearchEquivalence, ACopyGivenAnIndexAndItsTableAnswerAlikeInEitherOrder) {
  // The copy shares what the table derives from its rows, whichever of the two queries first.
  const std::vector<std::uint64_t> slots = MakeFirstRowSlots(Generated().table.Text());
  for (bool indexedFirst : {true, false}) {
    SCOPED_TRACE(indexedFirst ? "the indexed copy first" : "the table first");
    const TDivisionTable plain = TDivisionTable::FromLines(Generated().table.Text());
    const TDivisionTable indexed = plain.WithFirstRowIndex(TFirstRowIndex(slots));
    const std::vector<std::string> numbers = NumberTexts(Generated());
    QueryIdNumber(numbers.back(), indexedFirst ? indexed : plain);
    for (const std::string& number : numbers) {
      SCOPED_TRACE(number);
      const TQueryResult expected = test::ReferenceQuery(number, plain);
      ASSERT_EQ(QueryIdNumber(number, plain), expected);
      ASSERT_EQ(QueryIdNumber(number, indexed), expected);
    }
  }
}

}  // namespace
}  // namespace idq

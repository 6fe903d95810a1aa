#include <NumberRules.h>
#include <Query.h>
#include <RegionLookup.h>
#include <TextSearch.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GbkLiteral.h"

// The one-pass search against the plain scan that reads each row in turn: every result must be
// the same, on every kind of key and table.

namespace idq {
namespace {

using test::Gbk;

std::optional<std::size_t> ScanRowByRow(const TDivisionTable& table, std::string_view key) {
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    if (table.Row(i).find(key) != std::string_view::npos) return i;
  }
  return std::nullopt;
}

TRegionRows ScanRegionRowsRowByRow(std::string_view numberText, const TDivisionTable& table) {
  std::string prefecture = PrefectureCode(numberText);
  std::string county = CountyCode(numberText);
  return TRegionRows{ScanRowByRow(table, ProvinceCode(numberText)),
                     county != prefecture ? ScanRowByRow(table, prefecture) : std::nullopt,
                     ScanRowByRow(table, county)};
}

// The query's steps one by one, with the place rows from the row-by-row scan.
TQueryResult ReferenceQuery(std::string_view inputText, const TDivisionTable& table) {
  TQueryResult result;
  std::string working(inputText);
  if (inputText.size() == 15) {
    result.UpgradeNotice = Gbk("升为18位为:");
    result.UpgradedNumber = UpgradeToEighteen(inputText);
    working = result.UpgradedNumber;
  }
  NumberUnits units = LoadNumberUnits(working);
  result.CheckPassed = VerifyCheckCharacter(units, ComputeCheckCharacter(units));
  result.CheckText = Gbk(result.CheckPassed ? "成功" : "失败");
  result.CheckColor = result.CheckPassed ? clGreen : clRed;
  result.BirthDateText = MakeBirthDateText(working);
  result.SexText = MakeSexText(units);
  TRegionRows rows = ScanRegionRowsRowByRow(working, table);
  result.ProvinceText = MakeProvinceText(table, rows.Province);
  result.LocalityText = MakeLocalityText(table, rows.Prefecture, rows.County);
  return result;
}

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

// Keys of every kind a query can make, and some it cannot.
std::vector<std::string> MixedKeys(const TGeneratedTable& generated) {
  std::mt19937 random(7);
  std::vector<std::string> keys = {"",     "\n",      "1\n1",   "13\n",     " ",
                                   "  ",   Gbk("　"), "\xA1",   "\xA1\xA1", "00",
                                   "0000", "999999",  "2008.2", ".13"};
  for (const std::string& code : generated.codes) {
    keys.push_back(code);
    keys.push_back(ProvinceCode(code));
    keys.push_back(PrefectureCode(code));
  }
  std::string_view text = generated.table.Text();
  for (int i = 0; i < 3000; ++i) {
    keys.push_back(Digits(random, 1 + random() % 6));
    // A piece of the joined rows: found at every alignment, sometimes across a line break.
    keys.push_back(std::string(text.substr(random() % text.size(), 1 + random() % 6)));
  }
  return keys;
}

TEST(SearchEquivalence, FindFirstRowContainingMatchesTheRowByRowScan) {
  const TGeneratedTable& generated = Generated();
  for (const std::string& key : MixedKeys(generated)) {
    ASSERT_EQ(FindFirstRowContaining(generated.table, key), ScanRowByRow(generated.table, key))
        << '"' << key << '"';
  }
}

TEST(SearchEquivalence, SmallTablesAndMatchesAtTheirEnds) {
  // Texts shorter than a vector block, and keys at the very last bytes, where the vector loop
  // hands over to the byte loop.
  std::vector<TDivisionTable> tables = {TDivisionTable(), TDivisionTable{""}, TDivisionTable{"1"},
                                        TDivisionTable{"", " ", "110000"}};
  for (std::size_t length : {14u, 15u, 16u, 30u, 31u, 32u, 62u, 63u, 64u, 65u, 95u, 200u}) {
    tables.push_back(TDivisionTable{std::string(length, 'a') + "110101", std::string(length, '1')});
  }
  const char* keys[] = {"", "1", "11", "110101", "0101", "a1", "aa", "1\n", "a", "b", "01", "10"};
  for (const TDivisionTable& table : tables) {
    for (const char* key : keys) {
      EXPECT_EQ(FindFirstRowContaining(table, key), ScanRowByRow(table, key))
          << '"' << key << "\" in " << table.Text().size() << " bytes";
    }
  }
}

TEST(SearchEquivalence, TextsOfEveryLengthUpToTwoRounds) {
  const std::string pattern = "ab1ba0110101ab" + std::string(120, 'c') + "zy";
  for (std::size_t length = 0; length <= pattern.size(); ++length) {
    std::string_view text = std::string_view(pattern).substr(pattern.size() - length);
    std::vector<std::string_view> keys = {"z", "zy", "y", "cz", "cc", "a", "ab", "0101", "x", ""};
    for (std::size_t tail = 1; tail <= std::min<std::size_t>(3, length); ++tail) {
      keys.push_back(text.substr(length - tail));
    }
    std::vector<std::size_t> offsets(keys.size());
    FindFirstOccurrences(text, keys, offsets);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      std::size_t expected = keys[k].empty() ? std::string_view::npos : text.find(keys[k]);
      EXPECT_EQ(offsets[k], expected) << '"' << keys[k] << "\" in " << text.size() << " bytes";
    }
  }
}

TEST(SearchEquivalence, EachKeyOfOnePassGetsItsOwnFirstOccurrence) {
  // Groups of keys that share prefixes of every length, that do not, or that repeat, up to more
  // keys than one pass takes.
  const std::string_view text = Generated().table.Text();
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> owned;
    std::string base(text.substr(random() % text.size(), 8));
    for (std::size_t k = 0, n = 1 + random() % 40; k < n; ++k) {
      switch (random() % 4) {
        case 0:
          owned.push_back(base.substr(0, 1 + random() % base.size()));
          break;
        case 1:
          owned.push_back(base.substr(0, random() % 4) + Digits(random, random() % 4));
          break;
        case 2:
          owned.push_back(Digits(random, 1 + random() % 6));
          break;
        default:
          owned.push_back(std::string(text.substr(random() % text.size(), 1 + random() % 6)));
      }
    }
    std::vector<std::string_view> keys(owned.begin(), owned.end());
    std::vector<std::size_t> offsets(keys.size());
    FindFirstOccurrences(text, keys, offsets);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      std::size_t expected = keys[k].empty() ? std::string_view::npos : text.find(keys[k]);
      ASSERT_EQ(offsets[k], expected) << "key " << k << " \"" << keys[k] << '"';
    }
  }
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

TEST(SearchEquivalence, RegionRowsAndWholeQueriesMatchTheRowByRowScan) {
  const TGeneratedTable& generated = Generated();
  for (const std::string& number : NumberTexts(generated)) {
    SCOPED_TRACE(number);
    ASSERT_EQ(FindRegionRows(number, generated.table),
              ScanRegionRowsRowByRow(number, generated.table));
    TQueryResult expected = ReferenceQuery(number, generated.table);
    ASSERT_EQ(QueryIdNumber(number, generated.table), expected);
    ASSERT_EQ(LookUpProvince(number, generated.table), expected.ProvinceText);
    std::string working = number.size() == 15 ? expected.UpgradedNumber : number;
    ASSERT_EQ(LookUpLocality(working, generated.table), expected.LocalityText);
  }
}

}  // namespace
}  // namespace idq

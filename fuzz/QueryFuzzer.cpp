// QueryIdNumber on arbitrary bytes and the built-in table, checked against the properties every
// query keeps and against the query over the plain row-by-row search.

#include <core/Query.h>
#include <core/RegionLookup.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "FuzzCheck.h"
#include "RowByRowFinder.h"

namespace idq {
namespace {

const std::string kYear = Utf8ToGbk("年");
const std::string kMonth = Utf8ToGbk("月");
const std::string kDay = Utf8ToGbk("日");
const std::string kPassed = Utf8ToGbk("成功");
const std::string kFailed = Utf8ToGbk("失败");
const std::string kMale = Utf8ToGbk("男");
const std::string kFemale = Utf8ToGbk("女");
const std::string kNotice = Utf8ToGbk("升为18位为:");

bool IsSingleByteText(std::string_view text) {
  for (char c : text) {
    if (IsGbkLeadByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsDigits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Cuts as far as the text reaches, by byte position.
std::string Cut(std::string_view text, std::size_t offset, std::size_t count) {
  return offset < text.size() ? std::string(text.substr(offset, count)) : std::string();
}

// The check character of 17 digits under ISO 7064 MOD 11-2 (GB 11643-1999).
char DigitsCheckCharacter(std::string_view digits) {
  static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int k = 0; k < 17; ++k) sum += (digits[static_cast<std::size_t>(k)] - '0') * weights[k];
  return "10x98765432"[sum % 11];
}

// The ideographic space is removed from both place texts as a character: look for its bytes A1 A1
// only where a character starts.
bool HoldsIdeographicSpace(std::string_view gbk) {
  for (std::size_t i = 0; i < gbk.size(); i += GbkCharacterLength(gbk, i)) {
    if (gbk.substr(i, 2) == "\xA1\xA1") return true;
  }
  return false;
}

// The row-by-row search of the built-in table. It is slow under the sanitizers, and inputs
// share most of their keys, so each key's row is searched once (up to a bound on what is kept).
std::optional<std::size_t> FindRowByRowOnce(const TDivisionTable& table, std::string_view key) {
  static std::unordered_map<std::string, std::optional<std::size_t>> rows;
  if (auto known = rows.find(std::string(key)); known != rows.end()) return known->second;
  if (rows.size() >= 100000) rows.clear();
  return rows.emplace(key, test::FindRowByRow(table, key)).first->second;
}

// The first row of every piece of up to seven bytes that starts at one of the input's first
// three, through the table's index and by a scan of a copy without it (the pieces are new keys
// far more often than the query's own: too many for the row-by-row search).
void CheckSearches(std::string_view input, const TDivisionTable& table) {
  static const TDivisionTable plain = TDivisionTable::FromLines(table.Text());
  for (std::size_t start = 0; start < input.size() && start < 3; ++start) {
    for (std::size_t length = 0; length <= 7 && start + length <= input.size(); ++length) {
      const std::string_view key = input.substr(start, length);
      FUZZ_CHECK(FindFirstRowContaining(table, key) == FindFirstRowContaining(plain, key));
    }
  }
}

void CheckRecord(std::string_view input, const TQueryResult& result) {
  const bool upgraded = input.size() == 15;
  FUZZ_CHECK(result.UpgradeNotice == (upgraded ? kNotice : ""));
  FUZZ_CHECK(result.UpgradedNumber.empty() == !upgraded);
  if (upgraded) {
    FUZZ_CHECK(result.UpgradedNumber.size() == 18);
    FUZZ_CHECK(result.UpgradedNumber.substr(0, 6) == input.substr(0, 6));
    FUZZ_CHECK(result.UpgradedNumber.substr(6, 2) == "19");
    FUZZ_CHECK(result.UpgradedNumber.substr(8, 9) == input.substr(6, 9));
    if (IsSingleByteText(input)) FUZZ_CHECK(result.CheckPassed);
  }
  const std::string_view working = upgraded ? std::string_view(result.UpgradedNumber) : input;

  FUZZ_CHECK(result.CheckText == (result.CheckPassed ? kPassed : kFailed));
  FUZZ_CHECK(result.CheckColor == (result.CheckPassed ? clGreen : clRed));
  FUZZ_CHECK(result.SexText == kMale || result.SexText == kFemale);
  FUZZ_CHECK(result.BirthDateColor == clBlue && result.SexColor == clBlue &&
             result.ProvinceColor == clBlue && result.LocalityColor == clBlue);

  // 年, 月 and 日 in that order, each after its cut of the working text.
  FUZZ_CHECK(result.BirthDateText == Cut(working, 6, 4) + kYear + Cut(working, 10, 2) + kMonth +
                                         Cut(working, 12, 2) + kDay);

  if (working.size() >= 18 && IsDigits(working.substr(0, 17))) {
    const char last = working[17] == 'X' ? 'x' : working[17];
    FUZZ_CHECK(result.CheckPassed == (last == DigitsCheckCharacter(working)));
    FUZZ_CHECK(result.SexText == ((working[16] - '0') % 2 == 1 ? kMale : kFemale));
  }

  FUZZ_CHECK(result.ProvinceText.size() <= 20);
  FUZZ_CHECK(!HoldsIdeographicSpace(result.ProvinceText));
  FUZZ_CHECK(!HoldsIdeographicSpace(result.LocalityText));
  FUZZ_CHECK(result.LocalityText.find(' ') == std::string::npos);
}

}  // namespace
}  // namespace idq

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace idq;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const TDivisionTable& table = BuiltInDivisionTable();

  const TQueryResult first = QueryIdNumber(input, table);
  CheckRecord(input, first);
  // Every search through the index finds what the row-by-row search finds.
  FUZZ_CHECK(first == QueryIdNumber(input, table, FindRowByRowOnce));
  CheckSearches(input, table);

  // Another query in between must leave no trace: a short text leaves check positions unfilled,
  // which is where state carried between queries would show.
  const std::string other = input.substr(0, size % 17);
  CheckRecord(other, QueryIdNumber(other, table));
  FUZZ_CHECK(QueryIdNumber(input, table) == first);

  // The upgraded number queried on its own gives the same results, without a new upgrade.
  if (!first.UpgradedNumber.empty()) {
    TQueryResult again = QueryIdNumber(first.UpgradedNumber, table);
    FUZZ_CHECK(again.UpgradeNotice.empty() && again.UpgradedNumber.empty());
    again.UpgradeNotice = first.UpgradeNotice;
    again.UpgradedNumber = first.UpgradedNumber;
    FUZZ_CHECK(again == first);
  }
  return 0;
}

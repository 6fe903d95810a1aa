#include "RegionLookup.h"

#include <CodePage.h>

#include <algorithm>
#include <array>
#include <optional>

#include "NumberRules.h"
#include "TextSearch.h"

namespace idq {
namespace {

// Appends the text without its U+3000, and without its blanks when asked. U+3000 counts as a
// character: the bytes A1 A1 only where they form one GBK character, never the trail byte A1 of
// one character and the lead byte A1 of the next.
void AppendWithoutSpaces(std::string& out, std::string_view text, bool removeBlanks) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t width = 1;
    if (IsGbkLeadByte(lead) && i + 1 < text.size() &&
        IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      width = 2;
    }
    bool ideographicSpace =
        width == 2 && lead == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1;
    if (!ideographicSpace && !(removeBlanks && lead == ' ')) out.append(text.substr(i, width));
    i += width;
  }
}

// The first row from row 0 that holds each key, all found in one pass over the joined rows.
// No row holds a line break, so a key with one matches nothing; any other match in the joined
// rows lies inside a single row, and the first match in the joined text lies in the first row
// that holds the key, because the rows are joined in order.
template <std::size_t N>
std::array<std::optional<std::size_t>, N> FindFirstRowsContaining(
    const TDivisionTable& table, std::array<std::string_view, N> keys) {
  for (std::string_view& key : keys) {
    if (key.find('\n') != std::string_view::npos) key = {};  // an empty key finds nothing
  }
  std::array<std::size_t, N> offsets{};
  FindFirstOccurrences(table.Text(), keys, offsets);
  std::array<std::optional<std::size_t>, N> rows;
  for (std::size_t k = 0; k < N; ++k) {
    if (offsets[k] != std::string_view::npos) rows[k] = table.RowAtOffset(offsets[k]);
  }
  return rows;
}

// The first `limit` bytes of the row's name field.
std::string_view LimitedName(const TDivisionTable& table, std::size_t row, std::size_t limit) {
  return NameField(table.Row(row)).substr(0, limit);
}

}  // namespace

std::string ProvinceCode(std::string_view numberText) {
  return std::string(numberText.substr(0, 2)) + "0000";
}

std::string PrefectureCode(std::string_view numberText) {
  return std::string(numberText.substr(0, 4)) + "00";
}

std::string CountyCode(std::string_view numberText) { return std::string(numberText.substr(0, 6)); }

std::optional<std::size_t> FindFirstRowContaining(const TDivisionTable& table,
                                                  std::string_view key) {
  return FindFirstRowsContaining<1>(table, {key})[0];
}

TRegionRows FindRegionRows(std::string_view numberText, const TDivisionTable& table) {
  std::string province = ProvinceCode(numberText);
  std::string prefecture = PrefectureCode(numberText);
  std::string county = CountyCode(numberText);
  std::string_view prefectureKey = county != prefecture ? std::string_view(prefecture) : "";
  auto rows = FindFirstRowsContaining<3>(table, {province, prefectureKey, county});
  return TRegionRows{rows[0], rows[1], rows[2]};
}

std::string_view NameField(std::string_view row) { return CopyBytes(row, 7, row.size()); }

std::string MakeProvinceText(const TDivisionTable& table, std::optional<std::size_t> row) {
  std::string text;
  if (row) AppendWithoutSpaces(text, LimitedName(table, *row, ProvinceNameLimit), false);
  return text;
}

std::string MakeLocalityText(const TDivisionTable& table, std::optional<std::size_t> prefectureRow,
                             std::optional<std::size_t> countyRow) {
  // The removals work on the pieces one by one: neither parenthesis can be part of a two-byte
  // character, so the characters of the pieces are those of the whole text.
  std::string text;
  text.reserve(2 * LocalityNameLimit + 2);
  if (prefectureRow) {
    text.push_back('(');
    AppendWithoutSpaces(text, LimitedName(table, *prefectureRow, LocalityNameLimit), true);
    text.push_back(')');
  }
  if (countyRow) AppendWithoutSpaces(text, LimitedName(table, *countyRow, LocalityNameLimit), true);
  return text;
}

std::string LookUpProvince(std::string_view numberText, const TDivisionTable& table) {
  return MakeProvinceText(table, FindFirstRowContaining(table, ProvinceCode(numberText)));
}

std::string LookUpLocality(std::string_view numberText, const TDivisionTable& table) {
  std::string prefecture = PrefectureCode(numberText);
  std::string county = CountyCode(numberText);
  // The prefecture step is skipped when the two keys are equal; an empty key finds nothing.
  std::string_view prefectureKey = county != prefecture ? std::string_view(prefecture) : "";
  auto rows = FindFirstRowsContaining<2>(table, {prefectureKey, county});
  return MakeLocalityText(table, rows[0], rows[1]);
}

}  // namespace idq

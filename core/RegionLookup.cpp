#include "RegionLookup.h"

#include <algorithm>
#include <optional>

#include "NumberRules.h"

namespace idq {
namespace {

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// Removes U+3000 as a character: the bytes A1 A1 count only where they form one GBK character.
std::string RemoveIdeographicSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t width = 1;
    if (IsGbkLeadByte(lead) && i + 1 < text.size() &&
        IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      width = 2;
    }
    if (!(width == 2 && lead == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1)) {
      out.append(text.substr(i, width));
    }
    i += width;
  }
  return out;
}

// The first `limit` bytes of the name field of the first row that holds the key.
std::optional<std::string_view> NameOfRowContaining(const TDivisionTable& table,
                                                    std::string_view key, std::size_t limit) {
  auto row = FindFirstRowContaining(table, key);
  if (!row) return std::nullopt;
  return NameField(table.Row(*row)).substr(0, limit);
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
  // No row holds a line break, so a key with one matches nothing; any other match in the joined
  // rows lies inside a single row.
  if (key.empty() || key.find('\n') != std::string_view::npos) return std::nullopt;
  std::size_t offset = table.Text().find(key);
  if (offset == std::string_view::npos) return std::nullopt;
  return table.RowAtOffset(offset);
}

std::string_view NameField(std::string_view row) { return CopyBytes(row, 7, row.size()); }

std::string LookUpProvince(std::string_view numberText, const TDivisionTable& table) {
  auto name = NameOfRowContaining(table, ProvinceCode(numberText), ProvinceNameLimit);
  return name ? RemoveIdeographicSpaces(*name) : std::string();
}

std::string LookUpLocality(std::string_view numberText, const TDivisionTable& table) {
  std::string text;
  std::string county = CountyCode(numberText);
  std::string prefecture = PrefectureCode(numberText);
  if (county != prefecture) {
    if (auto name = NameOfRowContaining(table, prefecture, LocalityNameLimit)) {
      text.push_back('(');
      text.append(*name);
      text.push_back(')');
    }
  }
  if (auto name = NameOfRowContaining(table, county, LocalityNameLimit)) text.append(*name);
  text = RemoveIdeographicSpaces(text);
  std::erase(text, ' ');
  return text;
}

}  // namespace idq

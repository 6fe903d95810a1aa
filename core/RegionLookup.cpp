#include "RegionLookup.h"

#include <platform/CodePage.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "NumberRules.h"
#include "detail/GbkTexts.h"

namespace idq {
namespace {

// A region key in a buffer of its own, which holds "0" past the key's end: the first `Taken`
// bytes of the number, then "0" up to six bytes; a shorter number gives all its bytes, then as
// many "0". The usual number is long enough, and its key is one copy of a fixed size.
struct TRegionKey {
  std::array<char, 6> bytes{'0', '0', '0', '0', '0', '0'};
  std::size_t size = 0;

  std::string_view View() const { return {bytes.data(), size}; }
  // The bytes past the end are "0" in both, so equal arrays and sizes are equal keys.
  bool operator==(const TRegionKey&) const = default;
};

template <std::size_t Taken>
TRegionKey MakeRegionKey(std::string_view numberText) {
  TRegionKey key;
  if (numberText.size() >= Taken) {
    std::memcpy(key.bytes.data(), numberText.data(), Taken);
    key.size = key.bytes.size();
  } else {
    std::copy(numberText.begin(), numberText.end(), key.bytes.begin());
    key.size = numberText.size() + key.bytes.size() - Taken;
  }
  return key;
}

// Appends the text without its U+3000, and without its blanks when asked. U+3000 counts as a
// character: the bytes A1 A1 only where they form one GBK character, never the trail byte A1 of
// one character and the lead byte A1 of the next.
void AppendWithoutSpaces(std::string& out, std::string_view text, bool removeBlanks) {
  // The separators before a name come first: while they last, each is a U+3000 or a blank.
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 2) == gbk::kIdeographicSpace) {
      i += 2;
    } else if (removeBlanks && text[i] == ' ') {
      ++i;
    } else {
      break;
    }
  }
  // A rest without byte A1 holds no U+3000; without blanks too, it is kept whole.
  const std::string_view rest = text.substr(i);
  if (rest.find('\xA1') == std::string_view::npos &&
      (!removeBlanks || rest.find(' ') == std::string_view::npos)) {
    out.append(rest);
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + rest.size());  // the most it can take; written in place, one byte at a time
  char* end = out.data() + start;
  for (i = 0; i < rest.size();) {
    if (GbkCharacterLength(rest, i) == 2) {
      if (rest.substr(i, 2) != gbk::kIdeographicSpace) {
        *end++ = rest[i];
        *end++ = rest[i + 1];
      }
      i += 2;
      continue;
    }
    if (!(removeBlanks && rest[i] == ' ')) *end++ = rest[i];
    ++i;
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// The first row at or after `firstRow` that holds the key, by a search of the joined rows. No
// row holds a line break, so a key with one is in no row; any other match in the joined rows
// lies inside a single row, and the first lies in the first row that holds the key.
std::optional<std::size_t> ScanFrom(const TDivisionTable& table, std::size_t firstRow,
                                    std::string_view key) {
  if (key.find('\n') != std::string_view::npos || firstRow >= table.RowCount()) {
    return std::nullopt;
  }
  const auto start = static_cast<std::size_t>(table.Row(firstRow).data() - table.Text().data());
  const std::size_t offset = table.Text().find(key, start);
  if (offset == std::string_view::npos) return std::nullopt;
  return table.RowAtOffset(offset);
}

// Each row's name as the province text takes it and as a piece of the locality text: the first
// bytes of its name field up to the limit, without U+3000, and for the locality without blanks.
// Made once per table, so a query copies the names its rows give.
struct TRowNames {
  std::vector<std::string> province;
  std::vector<std::string> locality;
  // In a table with an index, for the row that is the first to hold the code of its first six
  // bytes: the rows its province and prefecture keys find, as FindFirstRowContaining finds them
  // (kNoRow for none), so that a query of that code looks up its county key alone. kNotACode
  // for every other row; empty without an index.
  static constexpr std::int32_t kNoRow = -1;
  static constexpr std::int32_t kNotACode = -2;
  std::vector<std::int32_t> provinceRows;
  std::vector<std::int32_t> prefectureRows;

  explicit TRowNames(const TDivisionTable& table) {
    province.resize(table.RowCount());
    locality.resize(table.RowCount());
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      const std::string_view name = NameField(table.Row(row));
      AppendWithoutSpaces(province[row], name.substr(0, ProvinceNameLimit), false);
      AppendWithoutSpaces(locality[row], name.substr(0, LocalityNameLimit), true);
    }
    if (table.FirstRows().Empty()) return;
    provinceRows.assign(table.RowCount(), kNotACode);
    prefectureRows.assign(table.RowCount(), kNotACode);
    const auto rowOf = [&](const TRegionKey& key) {
      const std::optional<std::size_t> found = FindFirstRowContaining(table, key.View());
      return found ? static_cast<std::int32_t>(*found) : kNoRow;
    };
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      const std::string_view code = table.Row(row).substr(0, 6);
      if (code.size() != 6 ||
          !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
          FindFirstRowContaining(table, code) != row) {
        continue;
      }
      const TRegionKey prefectureKey = MakeRegionKey<4>(code);
      provinceRows[row] = rowOf(MakeRegionKey<2>(code));
      prefectureRows[row] = prefectureKey == MakeRegionKey<6>(code) ? kNoRow : rowOf(prefectureKey);
    }
  }
};

const TRowNames& RowNames(const TDivisionTable& table) {
  return table.Derived<TRowNames>([](const TDivisionTable& rows) { return TRowNames(rows); });
}

// The rows of a number's province, prefecture and county keys; none for a key that no row holds,
// and for the prefecture when its key is the county's.
struct TPlaceRows {
  std::optional<std::size_t> province;
  std::optional<std::size_t> prefecture;
  std::optional<std::size_t> county;
};

TPlaceRows FindPlaceRows(std::string_view numberText, const TDivisionTable& table,
                         TRowFinder findRow) {
  TPlaceRows rows;
  const TRegionKey countyKey = MakeRegionKey<6>(numberText);
  rows.county = findRow(table, countyKey.View());
  if (findRow == FindFirstRowContaining && rows.county) {
    const TRowNames& names = RowNames(table);
    const std::size_t county = *rows.county;
    // The key is six bytes and the row found holds it as its code, not only somewhere in its
    // text.
    if (countyKey.size == countyKey.bytes.size() && !names.provinceRows.empty() &&
        names.provinceRows[county] != TRowNames::kNotACode &&
        table.Row(county).starts_with(countyKey.View())) {
      const auto rowOf = [](std::int32_t row) {
        return row == TRowNames::kNoRow ? std::nullopt
                                        : std::optional<std::size_t>(static_cast<std::size_t>(row));
      };
      rows.province = rowOf(names.provinceRows[county]);
      rows.prefecture = rowOf(names.prefectureRows[county]);
      return rows;
    }
  }
  rows.province = findRow(table, MakeRegionKey<2>(numberText).View());
  const TRegionKey prefectureKey = MakeRegionKey<4>(numberText);
  if (!(countyKey == prefectureKey)) rows.prefecture = findRow(table, prefectureKey.View());
  return rows;
}

std::string ProvinceText(const TDivisionTable& table, std::optional<std::size_t> row) {
  return row ? RowNames(table).province[*row] : std::string();
}

std::string LocalityText(const TDivisionTable& table, std::optional<std::size_t> prefectureRow,
                         std::optional<std::size_t> countyRow) {
  if (!prefectureRow && !countyRow) return {};
  // The removals work on the pieces one by one: neither parenthesis can be part of a two-byte
  // character, so the characters of the pieces are those of the whole text.
  const TRowNames& names = RowNames(table);
  const std::string_view prefecture =
      prefectureRow ? std::string_view(names.locality[*prefectureRow]) : std::string_view();
  const std::string_view county =
      countyRow ? std::string_view(names.locality[*countyRow]) : std::string_view();
  std::string text;
  text.reserve(prefecture.size() + 2 + county.size());
  if (prefectureRow) {
    text.push_back('(');
    text.append(prefecture);
    text.push_back(')');
  }
  text.append(county);
  return text;
}

}  // namespace

std::string ProvinceCode(std::string_view numberText) {
  return std::string(MakeRegionKey<2>(numberText).View());
}

std::string PrefectureCode(std::string_view numberText) {
  return std::string(MakeRegionKey<4>(numberText).View());
}

std::string CountyCode(std::string_view numberText) {
  return std::string(MakeRegionKey<6>(numberText).View());
}

std::optional<std::size_t> FindFirstRowContaining(const TDivisionTable& table,
                                                  std::string_view key) {
  if (key.empty()) return std::nullopt;
  const TFirstRowIndex& index = table.FirstRows();
  if (index.Empty()) return ScanFrom(table, 0, key);
  std::optional<std::size_t> row = index.FirstRow(key.substr(0, TFirstRowIndex::kMaxKeyBytes));
  // A longer key lies in no row before the first that holds its first bytes.
  if (row && key.size() > TFirstRowIndex::kMaxKeyBytes) return ScanFrom(table, *row, key);
  return row;
}

std::string_view NameField(std::string_view row) { return CopyBytes(row, 7, row.size()); }

std::string LookUpProvince(std::string_view numberText, const TDivisionTable& table,
                           TRowFinder findRow) {
  return ProvinceText(table, findRow(table, MakeRegionKey<2>(numberText).View()));
}

std::string LookUpLocality(std::string_view numberText, const TDivisionTable& table,
                           TRowFinder findRow) {
  const TRegionKey prefectureKey = MakeRegionKey<4>(numberText);
  const TRegionKey countyKey = MakeRegionKey<6>(numberText);
  std::optional<std::size_t> prefectureRow;
  if (!(countyKey == prefectureKey)) prefectureRow = findRow(table, prefectureKey.View());
  return LocalityText(table, prefectureRow, findRow(table, countyKey.View()));
}

TPlace LookUpPlace(std::string_view numberText, const TDivisionTable& table, TRowFinder findRow) {
  const TPlaceRows rows = FindPlaceRows(numberText, table, findRow);
  return {ProvinceText(table, rows.province), LocalityText(table, rows.prefecture, rows.county)};
}

std::string LookUpCodeName(std::string_view code, const TDivisionTable& table, TRowFinder findRow) {
  std::string name;
  if (code.size() != 6) return name;
  const std::optional<std::size_t> row = findRow(table, code);
  // No six-digit run stands anywhere but at the start of a code row, so the first row that
  // holds the code is its own row or none.
  if (row && table.Row(*row).starts_with(code)) {
    AppendWithoutSpaces(name, NameField(table.Row(*row)), true);
  }
  return name;
}

}  // namespace idq

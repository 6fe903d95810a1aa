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

// The first row that holds the key, as FindFirstRowContaining finds it; inline, for the query's
// own searches.
std::optional<std::size_t> FindRow(const TDivisionTable& table, std::string_view key) {
  if (key.empty()) return std::nullopt;
  const TFirstRowIndex& index = table.FirstRows();
  if (index.Empty()) return ScanFrom(table, 0, key);
  std::optional<std::size_t> row = index.FirstRow(key.substr(0, TFirstRowIndex::kMaxKeyBytes));
  // A longer key lies in no row before the first that holds its first bytes.
  if (row && key.size() > TFirstRowIndex::kMaxKeyBytes) return ScanFrom(table, *row, key);
  return row;
}

// The rows of a number's province, prefecture and county keys; none for a key that no row holds,
// and for the prefecture when its key is the county's.
struct TPlaceRows {
  std::optional<std::size_t> province;
  std::optional<std::size_t> prefecture;
  std::optional<std::size_t> county;
};

// The rows of the number's prefecture and county keys, each found by `find(key)`.
template <typename Find>
TPlaceRows FindLocalityRows(std::string_view numberText, Find find) {
  TPlaceRows rows;
  const TRegionKey countyKey = MakeRegionKey<6>(numberText);
  const TRegionKey prefectureKey = MakeRegionKey<4>(numberText);
  rows.county = find(countyKey.View());
  if (!(countyKey == prefectureKey)) rows.prefecture = find(prefectureKey.View());
  return rows;
}

// The rows of all three keys.
template <typename Find>
TPlaceRows FindPlaceRows(std::string_view numberText, Find find) {
  TPlaceRows rows = FindLocalityRows(numberText, find);
  rows.province = find(MakeRegionKey<2>(numberText).View());
  return rows;
}

// Bytes of TRowNames::texts.
struct TTextSpan {
  std::uint32_t at = 0;
  std::uint32_t size = 0;
};

// Each row's name as the province text takes it and as a piece of the locality text: the first
// bytes of its name field up to the limit, without U+3000, and for the locality without blanks.
// Made once per table, so a query views the names its rows give.
struct TRowNames {
  std::string texts;  // every text below, one after the other
  std::vector<TTextSpan> province;
  std::vector<TTextSpan> locality;
  std::vector<TTextSpan> whole;  // the whole name field, without U+3000 and blanks
  // In a table with an index, for the row that is the first to hold the code of its first six
  // bytes: that code as the index packs a key, and both texts of the place a number of that code
  // has, its rows found as FindFirstRowContaining finds them; so that a query of that code looks
  // up its county key alone. The code is 0 for every other row; empty without an index.
  struct TCodePlace {
    std::uint64_t code = 0;
    TTextSpan province;
    TTextSpan locality;
  };
  std::vector<TCodePlace> codePlaces;

  explicit TRowNames(const TDivisionTable& table);

  std::string_view Text(TTextSpan span) const { return {texts.data() + span.at, span.size}; }

  // "(" prefecture ")" county from the rows' locality names; empty when neither row is given.
  void ComposeLocality(const TPlaceRows& rows, TLocalityText& out) const {
    // The removals work on the pieces one by one: neither parenthesis can be part of a two-byte
    // character, so the characters of the pieces are those of the whole text.
    const std::string_view prefecture =
        rows.prefecture ? Text(locality[*rows.prefecture]) : std::string_view();
    const std::string_view county = rows.county ? Text(locality[*rows.county]) : std::string_view();
    char* at = out.Own(prefecture.size() + (rows.prefecture ? 2 : 0) + county.size());
    if (rows.prefecture) {
      *at++ = '(';
      at = std::copy(prefecture.begin(), prefecture.end(), at);
      *at++ = ')';
    }
    std::copy(county.begin(), county.end(), at);
  }

  void WritePlace(const TPlaceRows& rows, std::string_view& provinceText,
                  TLocalityText& localityText) const {
    provinceText = rows.province ? Text(province[*rows.province]) : std::string_view();
    ComposeLocality(rows, localityText);
  }

 private:
  // The span of what `append` adds to the texts.
  template <typename AppendText>
  TTextSpan Append(AppendText append) {
    const std::size_t at = texts.size();
    append();
    return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(texts.size() - at)};
  }
};

TRowNames::TRowNames(const TDivisionTable& table) {
  province.resize(table.RowCount());
  locality.resize(table.RowCount());
  whole.resize(table.RowCount());
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    const std::string_view name = NameField(table.Row(row));
    province[row] =
        Append([&] { AppendWithoutSpaces(texts, name.substr(0, ProvinceNameLimit), false); });
    locality[row] =
        Append([&] { AppendWithoutSpaces(texts, name.substr(0, LocalityNameLimit), true); });
    whole[row] = Append([&] { AppendWithoutSpaces(texts, name, true); });
  }
  if (table.FirstRows().Empty()) return;
  codePlaces.resize(table.RowCount());
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    const std::string_view code = table.Row(row).substr(0, 6);
    if (code.size() != 6 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        FindFirstRowContaining(table, code) != row) {
      continue;
    }
    const TPlaceRows rows =
        FindPlaceRows(code, [&](std::string_view key) { return FindRow(table, key); });
    TCodePlace& place = codePlaces[row];
    place.code = TFirstRowIndex::PackKey(code);
    if (rows.province) place.province = province[*rows.province];
    TLocalityText text;
    ComposeLocality(rows, text);
    place.locality = Append([&] { texts.append(text.View()); });
  }
}

const TRowNames& RowNames(const TDivisionTable& table) {
  return table.Derived<TRowNames>([](const TDivisionTable& rows) { return TRowNames(rows); });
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
  return FindRow(table, key);
}

std::string_view NameField(std::string_view row) { return CopyBytes(row, 7, row.size()); }

std::string LookUpProvince(std::string_view numberText, const TDivisionTable& table,
                           TRowFinder findRow) {
  const std::optional<std::size_t> row = findRow(table, MakeRegionKey<2>(numberText).View());
  const TRowNames& names = RowNames(table);
  return row ? std::string(names.Text(names.province[*row])) : std::string();
}

std::string LookUpLocality(std::string_view numberText, const TDivisionTable& table,
                           TRowFinder findRow) {
  const TPlaceRows rows =
      FindLocalityRows(numberText, [&](std::string_view key) { return findRow(table, key); });
  TLocalityText locality;
  RowNames(table).ComposeLocality(rows, locality);
  return std::string(locality.View());
}

void LookUpPlace(std::string_view numberText, const TDivisionTable& table,
                 std::string_view& province, TLocalityText& locality) {
  const TRowNames& names = RowNames(table);
  // The county key of a number of six bytes or more is its first six, a lookup in the index. The
  // names are shared with copies of the table that may carry no index.
  const TFirstRowIndex& index = table.FirstRows();
  if (numberText.size() >= TFirstRowIndex::kMaxKeyBytes && !index.Empty() &&
      !names.codePlaces.empty()) {
    const std::string_view countyKey = numberText.substr(0, TFirstRowIndex::kMaxKeyBytes);
    const std::optional<std::size_t> county = index.FirstRow(countyKey);
    // The row found holds the key as its code, not only somewhere in its text.
    if (county && names.codePlaces[*county].code == TFirstRowIndex::PackKey(countyKey)) {
      const TRowNames::TCodePlace& known = names.codePlaces[*county];
      province = names.Text(known.province);
      locality.Refer(names.Text(known.locality));
      return;
    }
  }
  names.WritePlace(
      FindPlaceRows(numberText, [&](std::string_view key) { return FindRow(table, key); }),
      province, locality);
}

void LookUpPlace(std::string_view numberText, const TDivisionTable& table, TRowFinder findRow,
                 std::string_view& province, TLocalityText& locality) {
  RowNames(table).WritePlace(
      FindPlaceRows(numberText, [&](std::string_view key) { return findRow(table, key); }),
      province, locality);
}

std::string_view LookUpCodeName(std::string_view code, const TDivisionTable& table,
                                TRowFinder findRow) {
  if (code.size() != 6) return {};
  const std::optional<std::size_t> row = findRow(table, code);
  // No six-digit run stands anywhere but at the start of a code row, so the first row that
  // holds the code is its own row or none.
  if (!row || !table.Row(*row).starts_with(code)) return {};
  const TRowNames& names = RowNames(table);
  return names.Text(names.whole[*row]);
}

}  // namespace idq

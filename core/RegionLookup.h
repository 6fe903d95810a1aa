#pragma once

// The place of household registration: the number's first six bytes searched in the division
// table, from row 0, as code strings; each name is taken from byte 7 of the row that is found.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "DivisionTable.h"
#include "ShortText.h"

namespace idq {

// The most bytes of a row's name field taken for the province text, and for each of the two
// pieces of the locality text.
inline constexpr std::size_t ProvinceNameLimit = 20;
inline constexpr std::size_t LocalityNameLimit = 40;
// The longest locality text: both pieces and the parentheses around the first.
inline constexpr std::size_t kLocalityTextLimit = 2 * LocalityNameLimit + 2;
using TLocalityText = TShortText<kLocalityTextLimit>;

// The first 2 bytes, then "0000": "110101..." gives "110000", "" gives "0000".
std::string ProvinceCode(std::string_view numberText);
// The first 4 bytes, then "00".
std::string PrefectureCode(std::string_view numberText);
// The first 6 bytes.
std::string CountyCode(std::string_view numberText);

// The first row, from row 0, that holds the key as consecutive bytes; an empty key finds none.
// A lookup when the table carries an index of its first rows, else a scan.
std::optional<std::size_t> FindFirstRowContaining(const TDivisionTable& table,
                                                  std::string_view key);

// How the lookups find the first row that holds a key: FindFirstRowContaining, or a stand-in
// that gives the same rows (a plain row-by-row search to check it against).
using TRowFinder = std::optional<std::size_t> (*)(const TDivisionTable& table,
                                                  std::string_view key);

// The row's text from its 7th byte on.
std::string_view NameField(std::string_view row);

// The first 20 bytes of the province row's name field, without U+3000: 110101 gives 北京市.
std::string LookUpProvince(std::string_view numberText, const TDivisionTable& table,
                           TRowFinder findRow = FindFirstRowContaining);

// "(" prefecture ")" county, without U+3000 and blanks: 110101 gives (市辖区)东城区. The
// prefecture is skipped when its key equals the county key, and left out when no row holds it.
std::string LookUpLocality(std::string_view numberText, const TDivisionTable& table,
                           TRowFinder findRow = FindFirstRowContaining);

// Both texts of the place: LookUpProvince's into `province` and LookUpLocality's into
// `locality`, with the rows of the three keys found once for both, without allocating. The texts
// view names that the table keeps for itself and its copies, made on its first query, or are
// bytes of the locality's own. Without a finder, the rows are found as FindFirstRowContaining
// finds them, and a code of the table's own gives both texts by its county row alone.
void LookUpPlace(std::string_view numberText, const TDivisionTable& table,
                 std::string_view& province, TLocalityText& locality);
void LookUpPlace(std::string_view numberText, const TDivisionTable& table, TRowFinder findRow,
                 std::string_view& province, TLocalityText& locality);

// The name of the row whose code is `code` (its first six bytes), without U+3000 and blanks;
// empty when no row has that code: 110101 gives 东城区. A view of a name the table keeps for
// itself and its copies.
std::string_view LookUpCodeName(std::string_view code, const TDivisionTable& table,
                                TRowFinder findRow = FindFirstRowContaining);

}  // namespace idq

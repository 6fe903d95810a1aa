#pragma once

// Numbers found in running text: where a candidate starts and ends, whether it could be a real
// number, and how its middle is masked so that every byte outside it, and its own width, stay.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DivisionTable.h"

namespace idq {

enum class TTextEncoding { Utf8, Gbk };

struct TFindOptions {
  TTextEncoding encoding = TTextEncoding::Utf8;
  // Also find an 18-character number printed as groups of 6, 8 and 4, or 6, 4, 4 and 4, with
  // separators between: spaces, tabs, dashes, no-break spaces (UTF-8) and ideographic spaces.
  bool spaced = false;
  // Count the characters before each number, which in GBK means reading every character.
  bool countColumns = true;
};

// One candidate: 18 characters (17 digits, then a digit, X or x) or 15 digits, ASCII or
// full-width, neither preceded nor followed by an ASCII or full-width letter or digit.
struct TFoundNumber {
  std::size_t offset = 0;  // of its first byte in the text
  std::size_t length = 0;  // bytes, the blanks between spaced groups included
  std::size_t column = 0;  // characters before it in the text, from 0; 0 when not counted
  std::string number;      // its 15 or 18 characters in ASCII, X and x as written

  friend bool operator==(const TFoundNumber&, const TFoundNumber&) = default;
};

// Calls `found` for every candidate in the text, in order. A byte that does not start a
// character of the encoding counts as one character of its own.
void FindNumbers(std::string_view text, const TFindOptions& options,
                 const std::function<void(const TFoundNumber&)>& found);
std::vector<TFoundNumber> FindNumbers(std::string_view text, const TFindOptions& options = {});

// Whether the text is valid in the encoding: UTF-8; or GBK, whose every byte above 0x80 starts
// a character of two bytes, or of four as GB18030 writes those GBK has not.
bool IsValidText(std::string_view text, TTextEncoding encoding);

// Characters in the text, counted as FindNumbers counts a number's column.
std::size_t CountCharacters(std::string_view text, TTextEncoding encoding);

// A place where a text may be cut so that its two parts, searched one after the other, give the
// candidates the whole gives; `inWord` when the second part starts inside a run of letters and
// digits, so that a candidate it finds at its very start is none.
struct TCutPoint {
  std::size_t at = 0;  // 0 when the text has no such place
  bool inWord = false;
};

// The last such place, found in the last `window` bytes: after an ASCII character that is no
// letter, digit or dash and never a GBK second byte (a comma, a period; a blank too, but with
// `spaced`); else, in UTF-8, after any character but a full-width letter or digit or a blank;
// else inside a run of 20 or more letters and digits, which no number is. Else, in GBK, where
// a byte's meaning depends on every byte before it, the text (which must start at a character's
// start) is read from its start for the last place after a character but a letter, digit or
// separator, or after the 20th character of a run of letters and digits: so a GBK text has one
// unless every character is one of those, or a lead byte alone.
TCutPoint LastCutPoint(std::string_view text, const TFindOptions& options, std::size_t window);

// A day of the calendar, as the birth date of a number gives it.
struct TCivilDate {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;

  // Later dates compare greater.
  friend auto operator<=>(const TCivilDate&, const TCivilDate&) = default;
};

// Whether the date is one of the calendar: 1990-02-30 is not.
bool IsRealDate(TCivilDate date);
// The date in China (UTC+8, without daylight saving since 1991) at the given time: where the
// numbers are issued, a child born there today is born on this date.
TCivilDate ChinaDateAt(std::chrono::system_clock::time_point time);
// ChinaDateAt now.
TCivilDate Today();

// Whether some row of the table has `code` as its code field (its first six bytes).
bool TableHoldsCode(const TDivisionTable& table, std::string_view code);

// How a found number's middle is masked: `keepFirst` and `keepLast` of its characters stay, every
// other one becomes `maskChar` (printable ASCII), full-width for a full-width character.
struct TMaskOptions {
  std::size_t keepFirst = 6;
  std::size_t keepLast = 4;
  char maskChar = '*';
};

// The fewest characters a number has (15): masking leaves some number whole unless `keepFirst`
// and `keepLast` together stay below it.
constexpr std::size_t kShortestNumber = 15;
constexpr bool MasksEveryNumber(const TMaskOptions& options) {
  return options.keepFirst < kShortestNumber &&
         options.keepLast < kShortestNumber - options.keepFirst;
}

// Appends the bytes of the found number's span with each letter or digit, counted from 0,
// replaced by `replacement(index)` (printable ASCII, full-width in place of a full-width
// character), or kept where that is 0; separators between spaced groups stay.
void AppendWithCharacters(std::string& out, std::string_view span, TTextEncoding encoding,
                          const std::function<char(std::size_t)>& replacement);

// Appends the bytes of the found number's span with its middle masked; blanks between spaced
// groups stay, and the output has as many bytes as the span.
void AppendMasked(std::string& out, std::string_view span, TTextEncoding encoding,
                  const TMaskOptions& options);

}  // namespace idq

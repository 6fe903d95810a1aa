#pragma once

// Whether a number could be a real one, and what its division code says: the answers a program
// acts on, beside the texts the window shows.

#include <optional>
#include <string>
#include <string_view>

#include "CodeHistory.h"
#include "DivisionTable.h"
#include "NumberFinder.h"
#include "NumberRules.h"
#include "RegionLookup.h"

namespace idq {

// The first rule a number fails, in the order they are tried.
enum class TInvalidReason {
  None,        // valid
  Length,      // neither 15 nor 18 characters
  Characters,  // not 15 digits, nor 17 digits and a digit, X or x
  Check,       // an 18-character number whose check character is wrong (GB 11643-1999)
  Date,        // the birth date is no date of the calendar
  FutureDate,  // the birth date is after today
  Province,    // the first two digits are no province, and the code no residence permit's
};

// "" for a valid number, else "length", "characters", "check", "date", "future_date" or
// "province".
std::string_view ReasonName(TInvalidReason reason);

// The residence permits of Hong Kong, Macau and Taiwan residents (issued since 2018 with the
// check of GB 11643-1999) carry these codes in place of a county's.
bool IsResidencePermitCode(std::string_view code);

// The first rule that the number as given fails: 15 digits (read as upgraded) or 18 characters
// with a passing check, a real birth date not after `today`, a province that some revision
// lists. A county code that no revision lists is no failure: codes abolished before the oldest
// revision are still carried by real people. "110101991301001" gives Date.
TInvalidReason CheckNumber(std::string_view number, const TCodeHistory& history, TCivilDate today);
inline bool IsValidNumber(std::string_view number, const TCodeHistory& history, TCivilDate today) {
  return CheckNumber(number, history, today) == TInvalidReason::None;
}

// What the revisions say of a code. A code both newer than the table and current is Newer.
enum class TCodeStatus {
  Current,    // listed by the newest revision
  Abolished,  // listed by an older revision only
  Newer,      // not in the built-in table, first listed by a revision after the table's (2006)
  Permit,     // a residence permit's code (IsResidencePermitCode)
  Unknown,    // no revision lists it
};

// "current", "abolished", "newer", "permit" or "unknown".
std::string_view StatusName(TCodeStatus status);

struct TCodeAnswer {
  std::string code;  // the first six characters of the number when they are digits, else empty
  TCodeStatus status = TCodeStatus::Unknown;
  int firstYear = 0;  // of the oldest revision that lists it; 0 when none does
  int lastYear = 0;   // of the newest
  std::string years;  // the years of the revisions that list it, runs as ranges: 2002-2016,2021
  // GBK, from the newest revision that lists the code, or from the built-in table when none does.
  std::string province;
  std::string prefecture;
  std::string county;
};

// The code of the number text (after any upgrade) as the revisions and the table know it.
TCodeAnswer AnswerCode(std::string_view numberText, const TCodeHistory& history,
                       const TDivisionTable& table, TRowFinder findRow = FindFirstRowContaining);

// The birth date that bytes 7 to 14 of the number text (after any upgrade) give, when they are
// digits of a real date.
std::optional<TCivilDate> BirthDateOf(std::string_view numberText);

// YYYY-MM-DD.
std::string IsoDate(TCivilDate date);

// "M" when unit 17 is an odd digit, "F" when an even one, else empty: the sex the window shows,
// as a code.
std::string_view SexCode(const NumberUnits& units);

}  // namespace idq

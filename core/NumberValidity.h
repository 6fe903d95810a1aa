#pragma once

// Whether a number could be a real one, and what its division code says: the answers a program
// acts on, beside the texts the window shows.

#include <array>
#include <cstddef>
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

// The reasons' names, in the order of TInvalidReason: "" for a valid number.
inline constexpr std::array<std::string_view, 7> kReasonNames = {
    "", "length", "characters", "check", "date", "future_date", "province"};
inline std::string_view ReasonName(TInvalidReason reason) {
  return kReasonNames[static_cast<std::size_t>(reason)];
}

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

// The statuses' names, in the order of TCodeStatus.
inline constexpr std::array<std::string_view, 5> kCodeStatusNames = {"current", "abolished",
                                                                     "newer", "permit", "unknown"};
inline std::string_view StatusName(TCodeStatus status) {
  return kCodeStatusNames[static_cast<std::size_t>(status)];
}

struct TCodeAnswer {
  std::string code;  // the first six characters of the number when they are digits, else empty
  TCodeStatus status = TCodeStatus::Unknown;
  int firstYear = 0;  // of the oldest revision that lists it; 0 when none does
  int lastYear = 0;   // of the newest
  // Into the history: the two years in digits (empty when none), and the years of the revisions
  // that list the code, runs as ranges: 2002-2016,2021.
  std::string_view firstYearText;
  std::string_view lastYearText;
  std::string_view years;
  // GBK, from the newest revision that lists the code, or from the built-in table when none does:
  // views of the history's listings or of names the table keeps.
  std::string_view province;
  std::string_view prefecture;
  std::string_view county;
};

// The code of the number text (after any upgrade) as the revisions and the table know it.
TCodeAnswer AnswerCode(std::string_view numberText, const TCodeHistory& history,
                       const TDivisionTable& table, TRowFinder findRow = FindFirstRowContaining);

// The birth date that bytes 7 to 14 of the number text (after any upgrade) give, when they are
// digits of a real date.
std::optional<TCivilDate> BirthDateOf(std::string_view numberText);

// YYYY-MM-DD.
std::string IsoDate(TCivilDate date);

// "M" when the 17th character of the number text (after any upgrade) is an odd digit, "F" when
// an even one, and empty when it is no digit or a character before it is not ASCII: the sex the
// window shows, as a code, where the number has one.
std::string_view SexCode(std::string_view numberText);

}  // namespace idq

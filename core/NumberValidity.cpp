#include "NumberValidity.h"

#include <algorithm>
#include <cstdio>

namespace idq {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

unsigned DigitsValue(std::string_view digits) {
  unsigned value = 0;
  for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

// Appends a run of years to "2002-2016,2021".
void AppendYears(std::string& out, int first, int last) {
  if (!out.empty()) out += ',';
  out += std::to_string(first);
  if (last != first) out += '-' + std::to_string(last);
}

}  // namespace

std::string_view ReasonName(TInvalidReason reason) {
  switch (reason) {
    case TInvalidReason::None:
      return "";
    case TInvalidReason::Length:
      return "length";
    case TInvalidReason::Characters:
      return "characters";
    case TInvalidReason::Check:
      return "check";
    case TInvalidReason::Date:
      return "date";
    case TInvalidReason::FutureDate:
      return "future_date";
    case TInvalidReason::Province:
      return "province";
  }
  return "";
}

bool IsResidencePermitCode(std::string_view code) {
  return code == "810000" || code == "820000" || code == "830000";
}

TInvalidReason CheckNumber(std::string_view number, const TCodeHistory& history, TCivilDate today) {
  const bool eighteen = number.size() == 18;
  if (!eighteen && number.size() != 15) return TInvalidReason::Length;
  if (!AllDigits(number.substr(0, eighteen ? 17 : 15)) ||
      (eighteen && !IsDigit(number[17]) && number[17] != 'X' && number[17] != 'x')) {
    return TInvalidReason::Characters;
  }
  if (eighteen) {
    const NumberUnits units = LoadNumberUnits(number);
    if (!VerifyCheckCharacter(units, ComputeCheckCharacter(units))) return TInvalidReason::Check;
  }
  // YYYYMMDD from the seventh digit on, or YYMMDD of the 1900s in a 15-digit number.
  const std::size_t monthAt = eighteen ? 10 : 8;
  const TCivilDate birth{static_cast<int>(eighteen ? DigitsValue(number.substr(6, 4))
                                                   : 1900 + DigitsValue(number.substr(6, 2))),
                         DigitsValue(number.substr(monthAt, 2)),
                         DigitsValue(number.substr(monthAt + 2, 2))};
  if (!IsRealDate(birth)) return TInvalidReason::Date;
  if (today < birth) return TInvalidReason::FutureDate;
  if (!history.HasProvince(number.substr(0, 2)) && !IsResidencePermitCode(number.substr(0, 6))) {
    return TInvalidReason::Province;
  }
  return TInvalidReason::None;
}

std::string_view StatusName(TCodeStatus status) {
  switch (status) {
    case TCodeStatus::Current:
      return "current";
    case TCodeStatus::Abolished:
      return "abolished";
    case TCodeStatus::Newer:
      return "newer";
    case TCodeStatus::Permit:
      return "permit";
    case TCodeStatus::Unknown:
      return "unknown";
  }
  return "";
}

TCodeAnswer AnswerCode(std::string_view numberText, const TCodeHistory& history,
                       const TDivisionTable& table, TRowFinder findRow) {
  TCodeAnswer answer;
  const std::string_view code = numberText.substr(0, 6);
  if (code.size() != 6 || !AllDigits(code)) return answer;
  answer.code = code;

  std::uint32_t listed = 0;
  const TCodeListing* newest = nullptr;
  for (const TCodeListing& listing : history.ListingsOf(code)) {
    listed |= listing.revisions;
    if (newest == nullptr || listing.revisions > newest->revisions) newest = &listing;
  }
  const auto revisionCount = static_cast<unsigned>(history.Revisions().size());
  int runFirst = 0;
  int runLast = 0;
  for (unsigned revision = 0; revision < revisionCount; ++revision) {
    if ((listed >> revision & 1) == 0) continue;
    const int year = history.YearOf(revision);
    if (answer.firstYear == 0) answer.firstYear = year;
    answer.lastYear = year;
    if (runFirst != 0 && year > runLast + 1) {
      AppendYears(answer.years, runFirst, runLast);
      runFirst = 0;
    }
    if (runFirst == 0) runFirst = year;
    runLast = year;
  }
  if (runFirst != 0) AppendYears(answer.years, runFirst, runLast);

  // The built-in table holds the state of late 2006.
  constexpr int kTableYear = 2006;
  if (IsResidencePermitCode(code)) {
    answer.status = TCodeStatus::Permit;
  } else if (newest == nullptr) {
    answer.status = TCodeStatus::Unknown;
  } else if (answer.firstYear > kTableYear && !TableHoldsCode(table, code)) {
    answer.status = TCodeStatus::Newer;
  } else if ((listed >> (revisionCount - 1) & 1) != 0) {
    answer.status = TCodeStatus::Current;
  } else {
    answer.status = TCodeStatus::Abolished;
  }

  if (code == "830000") {
    // Taiwan's permits: the revisions list Taiwan as 710000.
    for (const TCodeListing& listing : history.ListingsOf("710000")) {
      if (newest == nullptr || listing.revisions > newest->revisions) newest = &listing;
    }
  }
  if (newest != nullptr) {
    answer.province = newest->province;
    answer.prefecture = newest->prefecture;
    answer.county = newest->county;
  } else if (history.HasProvince(code.substr(0, 2))) {
    // A code older than every revision: what the table holds of it and of the codes above it.
    const std::string numberCode(code);
    answer.province = LookUpCodeName(ProvinceCode(numberCode), table, findRow);
    if (!code.ends_with("0000")) {
      answer.prefecture = LookUpCodeName(PrefectureCode(numberCode), table, findRow);
    }
    if (!code.ends_with("00")) answer.county = LookUpCodeName(numberCode, table, findRow);
  }
  return answer;
}

std::optional<TCivilDate> BirthDateOf(std::string_view numberText) {
  const std::string_view digits = CopyBytes(numberText, 7, 8);
  if (digits.size() != 8 || !AllDigits(digits)) return std::nullopt;
  const TCivilDate date{static_cast<int>(DigitsValue(digits.substr(0, 4))),
                        DigitsValue(digits.substr(4, 2)), DigitsValue(digits.substr(6, 2))};
  if (!IsRealDate(date)) return std::nullopt;
  return date;
}

std::string IsoDate(TCivilDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year, date.month, date.day);
  return text;
}

std::string_view SexCode(const NumberUnits& units) {
  const char16_t unit = units[16];
  if (unit < u'0' || unit > u'9') return "";
  return (unit - u'0') % 2 == 1 ? "M" : "F";
}

}  // namespace idq

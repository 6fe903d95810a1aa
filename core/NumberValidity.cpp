#include "NumberValidity.h"

#include <algorithm>

namespace idq {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

unsigned DigitsValue(std::string_view digits) {
  unsigned value = 0;
  for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

}  // namespace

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
    // ASCII throughout, so each byte is its own UTF-16 unit: no conversion needed.
    NumberUnits units{};
    std::copy(number.begin(), number.end(), units.begin());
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

TCodeAnswer AnswerCode(std::string_view numberText, const TCodeHistory& history,
                       const TDivisionTable& table, TRowFinder findRow) {
  TCodeAnswer answer;
  const std::string_view code = numberText.substr(0, 6);
  if (code.size() != 6 || !AllDigits(code)) return answer;
  answer.code = code;

  const TCodeSummary* summary = history.Find(code);
  const TCodeListing* newest = summary != nullptr ? summary->newest : nullptr;
  if (summary != nullptr) {
    answer.firstYear = summary->firstYear;
    answer.lastYear = summary->lastYear;
    answer.firstYearText = summary->firstYearText;
    answer.lastYearText = summary->lastYearText;
    answer.years = summary->years;
  }

  // The built-in table holds the state of late 2006.
  constexpr int kTableYear = 2006;
  const std::uint32_t newestRevision = std::uint32_t{1} << (history.Revisions().size() - 1);
  if (IsResidencePermitCode(code)) {
    answer.status = TCodeStatus::Permit;
  } else if (summary == nullptr) {
    answer.status = TCodeStatus::Unknown;
  } else if (answer.firstYear > kTableYear && !TableHoldsCode(table, code)) {
    answer.status = TCodeStatus::Newer;
  } else if ((summary->listed & newestRevision) != 0) {
    answer.status = TCodeStatus::Current;
  } else {
    answer.status = TCodeStatus::Abolished;
  }

  // Taiwan's permits: the revisions list Taiwan as 710000.
  if (code == "830000") {
    if (const TCodeSummary* taiwan = history.Find("710000")) newest = taiwan->newest;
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
  std::string text(10, '-');
  const auto put = [&](std::size_t at, std::size_t width, unsigned value) {
    for (std::size_t i = at + width; i-- > at; value /= 10) {
      text[i] = static_cast<char>('0' + value % 10);
    }
  };
  put(0, 4, static_cast<unsigned>(date.year));
  put(5, 2, date.month);
  put(8, 2, date.day);
  return text;
}

std::string_view SexCode(std::string_view numberText) {
  // Where the first 17 bytes are ASCII, the 17th is also the 17th UTF-16 unit the window reads.
  if (numberText.size() < 17 || !IsDigit(numberText[16]) ||
      !std::all_of(numberText.begin(), numberText.begin() + 17,
                   [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return "";
  }
  return (numberText[16] - '0') % 2 == 1 ? "M" : "F";
}

}  // namespace idq

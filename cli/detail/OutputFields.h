#pragma once

// Private to idquery-cli.

#include <core/Query.h>

#include <string>
#include <string_view>

namespace idq {

// The fields of an answer, in the order they are written: one table for the header, TSV, CSV and
// JSON.
enum class TFieldValue {
  Input,        // the input text as read
  ResultText,   // a GBK text of the result
  CheckPassed,  // true or false; a JSON literal
  CheckColor,   // green or red
};

struct TOutputField {
  std::string_view name;  // in the header and as the JSON key
  TFieldValue value;
  const std::string TQueryResult::*text;  // the result text, for TFieldValue::ResultText
  bool delimited;                         // a field of TSV and CSV
  bool json;                              // a member of JSON
  bool numberColumn;                      // kept as text for a spreadsheet
};

inline constexpr TOutputField kOutputFields[] = {
    {"input", TFieldValue::Input, nullptr, true, true, true},
    {"upgrade_notice", TFieldValue::ResultText, &TQueryResult::UpgradeNotice, true, true, false},
    {"upgraded_number", TFieldValue::ResultText, &TQueryResult::UpgradedNumber, true, true, true},
    {"check_passed", TFieldValue::CheckPassed, nullptr, false, true, false},
    {"check_text", TFieldValue::ResultText, &TQueryResult::CheckText, true, true, false},
    {"check_color", TFieldValue::CheckColor, nullptr, true, false, false},
    {"birth_date", TFieldValue::ResultText, &TQueryResult::BirthDateText, true, true, false},
    {"sex", TFieldValue::ResultText, &TQueryResult::SexText, true, true, false},
    {"province", TFieldValue::ResultText, &TQueryResult::ProvinceText, true, true, false},
    {"locality", TFieldValue::ResultText, &TQueryResult::LocalityText, true, true, false},
};

// The text of a result field, in GBK (the words are ASCII).
inline std::string_view ResultTextOf(const TOutputField& field, const TQueryResult& result) {
  switch (field.value) {
    case TFieldValue::ResultText:
      return result.*field.text;
    case TFieldValue::CheckPassed:
      return result.CheckPassed ? "true" : "false";
    case TFieldValue::CheckColor:
      return result.CheckColor == clGreen ? "green" : "red";
    case TFieldValue::Input:
      break;
  }
  return {};
}

}  // namespace idq

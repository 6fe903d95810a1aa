#pragma once

// The answer of a query for programs, field by field. Every face that hands fields to a program
// (idquery-cli's TSV, CSV and JSON, the C and C++ library, the Python module) takes its fields,
// their names, types and order from kAnswerFields; the window shows TQueryResult.
//
// To add a field:
//   1. compute it: a member of TAnswer, set in AnswerIdNumber (core/Answer.cpp), unless it is read
//      from the window's texts as they stand;
//   2. add its row to kAnswerFields, at the place its faces show it: its name as idquery-cli's
//      JSON names it, its type, its number in the C library, its faces and traits, a line that
//      says what it holds, and how its value is read from a TAnswer.
// The C library numbers its texts once and for all (idquery_field in idquery/idquery.h): a new
// field it carries takes the next number, IDQUERY_FIELD_COUNT grows by one, and the symbols file
// and soname stay as they are; a flag it carries is the text "true" or "false". A field the C++,
// Python or database face shows must be one the C library carries. The C++ Result and the Python
// stubs are checked against this table by tests (tests/lib/FieldTableTest.cpp,
// python/tests/test_fields.py), which name what to add.

#include <array>
#include <cstddef>
#include <string_view>

#include "CodeHistory.h"
#include "DivisionTable.h"
#include "NumberValidity.h"
#include "Query.h"
#include "RegionLookup.h"

namespace idq {

// Every field of one query's answer. The window's texts are in GBK, as the query makes them.
struct TAnswer {
  TQueryView shown;                                // the texts and colours the window shows
  TInvalidReason reason = TInvalidReason::Length;  // None when the number is valid
  TCodeAnswer code;
  std::string birthDate;  // YYYY-MM-DD; empty when the number holds no real date
  std::string_view sexCode;
};

// The answer to `inputText`, as QueryIdNumber gives it, and with the fields for programs (those
// of kProgramTrait): its validity on `today`, and its code in the revisions of `history`. Without
// a history only the window's fields are worked out, and the others keep their defaults. Its
// texts view the table's names, so the table must outlive it.
TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       const TCodeHistory* history, TCivilDate today);
TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       const TCodeHistory* history, TCivilDate today, TRowFinder findRow);
// The same answer with its code left at the default, for a caller that keeps what the code gave
// for each six digits met: the fields of kRegionTrait are the same for them all.
TAnswer AnswerIdNumberButCode(std::string_view inputText, const TDivisionTable& table,
                              const TCodeHistory& history, TCivilDate today);

enum class TFieldType {
  Input,  // the input as the caller gave it, which each face writes in its own way
  Text,   // a GBK text, put into each face's output encoding
  Flag,   // true or false
  Color,  // green or red: the colour the window shows the check text in
  Word,   // one of a few ASCII words, whatever the encoding (a str in Python)
  Date,   // YYYY-MM-DD, or empty for none (null in JSON, a date or None in Python)
  Year,   // the digits of a year, or empty for none (a number or null in JSON)
};

// The faces that carry a field, besides the C library (TAnswerField::libraryField).
enum TFieldFace : unsigned {
  kDelimitedFace = 1u << 0,  // a column of idquery-cli's TSV and CSV
  kJsonFace = 1u << 1,       // a member of idquery-cli's JSON objects
  kCppFace = 1u << 2,        // a member of the C++ interface's Result (idquery/idquery.hpp)
  kPythonFace = 1u << 3,     // a field of the Python Result and a column of query_frame
  kSqlFace = 1u << 4,  // a column of PostgreSQL's idquery() and a member of the databases' JSON
};

enum TFieldTrait : unsigned {
  kDigitsTrait = 1u << 0,  // digits of a number: a spreadsheet must keep them as text
  kVariedTrait = 1u << 1,  // a text of its own for most numbers, not one of a few shared ones
  kTodayTrait = 1u << 2,   // depends on today's date as well as the number: a database must not
                           // take it for a function of the number alone
  // Given by the C library through a call of its own, not as a text: check_passed
  // (idquery_result_check_passed) and check_color (idquery_result_check_color) alone.
  kOwnCallTrait = 1u << 3,
  kStatusTrait = 1u << 4,   // one of kCodeStatusNames: a category in frames
  kProgramTrait = 1u << 5,  // worked out beyond the window's query, only when asked for
  // A date as the window shows it, '1990年01月01日': so many values that a frame's categories
  // look those of that shape up by their digits.
  kShownDateTrait = 1u << 6,
  // The same for every number whose first six characters (after any upgrade) are the same six
  // digits: the place and what the revisions say of the code.
  kRegionTrait = 1u << 7,
};

// A field's value in one answer: a text (GBK for TFieldType::Text, an ASCII word for a flag and a
// colour) and, for a flag, whether it is true, for a colour, whether it is green.
struct TFieldValue {
  std::string_view text;
  bool yes = false;
};

inline constexpr int kNotInLibrary = -1;

struct TAnswerField {
  std::string_view name;  // as idquery-cli's JSON names it
  TFieldType type;
  int libraryField;  // its idquery_field, or kNotInLibrary
  unsigned faces;    // TFieldFace bits
  unsigned traits;   // TFieldTrait bits
  std::string_view about;
  TFieldValue (*value)(const TAnswer&);  // nothing for TFieldType::Input
};

namespace detail {
inline TFieldValue FlagValue(bool yes) { return {yes ? "true" : "false", yes}; }
inline constexpr unsigned kEveryFace =
    kDelimitedFace | kJsonFace | kCppFace | kPythonFace | kSqlFace;
// The fields for programs: in TSV and CSV only when --fields asks for them.
inline constexpr unsigned kProgramFaces = kJsonFace | kCppFace | kPythonFace | kSqlFace;
}  // namespace detail

// The fields in the order every face writes them.
inline constexpr std::array kAnswerFields = {
    TAnswerField{"input", TFieldType::Input, 0, detail::kEveryFace, kDigitsTrait | kVariedTrait,
                 "the number as given", nullptr},
    TAnswerField{"upgrade_notice", TFieldType::Text, 1, detail::kEveryFace, 0,
                 "'升为18位为:' when a 15-character number was upgraded, else empty",
                 [](const TAnswer& a) { return TFieldValue{a.shown.UpgradeNotice}; }},
    TAnswerField{"upgraded_number", TFieldType::Text, 2, detail::kEveryFace,
                 kDigitsTrait | kVariedTrait,
                 "the 18-character number after an upgrade, else empty",
                 [](const TAnswer& a) { return TFieldValue{a.shown.UpgradedNumber}; }},
    TAnswerField{"check_passed", TFieldType::Flag, kNotInLibrary,
                 kJsonFace | kCppFace | kPythonFace | kSqlFace, kOwnCallTrait,
                 "true when the check character is right",
                 [](const TAnswer& a) { return detail::FlagValue(a.shown.CheckPassed); }},
    TAnswerField{"check_text", TFieldType::Text, 3, detail::kEveryFace, 0, "'成功' or '失败'",
                 [](const TAnswer& a) { return TFieldValue{a.shown.CheckText}; }},
    TAnswerField{"check_color", TFieldType::Color, kNotInLibrary,
                 kDelimitedFace | kCppFace | kPythonFace, kOwnCallTrait,
                 "the colour the check text is shown in: 'green' or 'red'",
                 [](const TAnswer& a) {
                   const bool green = a.shown.CheckColor == clGreen;
                   return TFieldValue{green ? "green" : "red", green};
                 }},
    TAnswerField{"birth_date", TFieldType::Text, 4, detail::kEveryFace,
                 kVariedTrait | kShownDateTrait, "as cut from the number: '1990年01月01日'",
                 [](const TAnswer& a) { return TFieldValue{a.shown.BirthDateText}; }},
    TAnswerField{"sex", TFieldType::Text, 5, detail::kEveryFace, 0, "'男' or '女'",
                 [](const TAnswer& a) { return TFieldValue{a.shown.SexText}; }},
    TAnswerField{"province", TFieldType::Text, 6, detail::kEveryFace, kRegionTrait,
                 "'北京市'; empty when the table has no row for it",
                 [](const TAnswer& a) { return TFieldValue{a.shown.ProvinceText}; }},
    TAnswerField{"locality", TFieldType::Text, 7, detail::kEveryFace, kRegionTrait,
                 "'(市辖区)东城区'; empty or partial likewise",
                 [](const TAnswer& a) { return TFieldValue{a.shown.LocalityText}; }},
    TAnswerField{
        "valid", TFieldType::Flag, 8, detail::kProgramFaces, kProgramTrait | kTodayTrait,
        "true when the number could be a real one: 15 digits or 18 characters with a "
        "right check, a real birth date not after today in China, a province",
        [](const TAnswer& a) { return detail::FlagValue(a.reason == TInvalidReason::None); }},
    TAnswerField{"reason", TFieldType::Word, 9, detail::kProgramFaces, kProgramTrait | kTodayTrait,
                 "the first rule an invalid number fails: 'length', 'characters', 'check', "
                 "'date', 'future_date' or 'province'; empty when valid",
                 [](const TAnswer& a) { return TFieldValue{ReasonName(a.reason)}; }},
    TAnswerField{"code", TFieldType::Text, 10, detail::kProgramFaces,
                 kDigitsTrait | kProgramTrait | kRegionTrait,
                 "the six digits of the division code; empty when they are no digits",
                 [](const TAnswer& a) { return TFieldValue{a.code.code}; }},
    TAnswerField{"code_status", TFieldType::Word, 11, detail::kProgramFaces,
                 kStatusTrait | kProgramTrait | kRegionTrait,
                 "'current' (in the newest revision), 'abolished', 'newer' (than the built-in "
                 "table), 'permit' (of a residence permit) or 'unknown' (in no revision)",
                 [](const TAnswer& a) { return TFieldValue{StatusName(a.code.status)}; }},
    TAnswerField{"code_first_year", TFieldType::Year, 12, detail::kProgramFaces,
                 kProgramTrait | kRegionTrait,
                 "the year of the oldest revision that lists the code; none when none does",
                 [](const TAnswer& a) { return TFieldValue{a.code.firstYearText}; }},
    TAnswerField{"code_last_year", TFieldType::Year, 13, detail::kProgramFaces,
                 kProgramTrait | kRegionTrait,
                 "the year of the newest revision that lists the code; none when none does",
                 [](const TAnswer& a) { return TFieldValue{a.code.lastYearText}; }},
    TAnswerField{"code_years", TFieldType::Text, 14, detail::kProgramFaces,
                 kProgramTrait | kRegionTrait,
                 "the years of the revisions that list the code: '2009-2016,2021'",
                 [](const TAnswer& a) { return TFieldValue{a.code.years}; }},
    TAnswerField{"code_province", TFieldType::Text, 15, detail::kProgramFaces,
                 kProgramTrait | kRegionTrait,
                 "the province of the newest revision that lists the code, or of the built-in "
                 "table when none does",
                 [](const TAnswer& a) { return TFieldValue{a.code.province}; }},
    TAnswerField{"code_prefecture", TFieldType::Text, 16, detail::kProgramFaces,
                 kProgramTrait | kRegionTrait,
                 "its prefecture likewise; empty where that revision lists none",
                 [](const TAnswer& a) { return TFieldValue{a.code.prefecture}; }},
    TAnswerField{"code_county", TFieldType::Text, 17, detail::kProgramFaces,
                 kProgramTrait | kRegionTrait, "its county likewise: '滨海新区'",
                 [](const TAnswer& a) { return TFieldValue{a.code.county}; }},
    TAnswerField{"birth_date_iso", TFieldType::Date, 18, detail::kProgramFaces,
                 kVariedTrait | kProgramTrait,
                 "the birth date as YYYY-MM-DD; none when it is no real date",
                 [](const TAnswer& a) { return TFieldValue{a.birthDate}; }},
    TAnswerField{"sex_code", TFieldType::Word, 19, detail::kProgramFaces, kProgramTrait,
                 "'M' or 'F' when the 17th character is a digit, else empty",
                 [](const TAnswer& a) { return TFieldValue{a.sexCode}; }},
};

// How many fields a face carries (a TFieldFace bit), and their rows in the order it writes them.
constexpr std::size_t FieldCountOf(unsigned face) {
  std::size_t count = 0;
  for (const TAnswerField& field : kAnswerFields) count += (field.faces & face) != 0;
  return count;
}
template <unsigned face>
inline constexpr std::array<const TAnswerField*, FieldCountOf(face)> kFieldsOf = [] {
  std::array<const TAnswerField*, FieldCountOf(face)> rows{};
  std::size_t at = 0;
  for (const TAnswerField& field : kAnswerFields) {
    if ((field.faces & face) != 0) rows.at(at++) = &field;
  }
  return rows;
}();

// How many fields the C library numbers.
inline constexpr std::size_t kLibraryFieldCount = [] {
  std::size_t count = 0;
  for (const TAnswerField& field : kAnswerFields) count += field.libraryField != kNotInLibrary;
  return count;
}();

// The rows of kAnswerFields of the C library's fields, by their number. Indices, not pointers,
// so that a sanitizer's build can compare them while compiling.
inline constexpr std::size_t kNoRow = kAnswerFields.size();
inline constexpr std::array<std::size_t, kLibraryFieldCount> kLibraryFieldRows = [] {
  std::array<std::size_t, kLibraryFieldCount> rows{};
  rows.fill(kNoRow);
  for (std::size_t row = 0; row < kAnswerFields.size(); ++row) {
    const int field = kAnswerFields[row].libraryField;
    if (field != kNotInLibrary) rows.at(static_cast<std::size_t>(field)) = row;
  }
  return rows;
}();

namespace detail {
constexpr bool TableIsSound() {
  int flagCalls = 0;
  int colorCalls = 0;
  for (std::size_t row : kLibraryFieldRows) {
    if (row == kNoRow) return false;  // the C library's numbers leave a gap or repeat one
  }
  for (const TAnswerField& field : kAnswerFields) {
    // The C++, Python and database faces read every field from the C library: as a text
    // ("true" or "false" for a flag) by its number, or through a call of its own.
    const bool ownCall = (field.traits & kOwnCallTrait) != 0;
    if ((field.faces & (kCppFace | kPythonFace | kSqlFace)) != 0 &&
        (field.libraryField == kNotInLibrary) != ownCall) {
      return false;
    }
    if (field.type == TFieldType::Color && !ownCall) return false;
    if (ownCall) {
      if (field.type == TFieldType::Flag) {
        ++flagCalls;
      } else if (field.type == TFieldType::Color) {
        ++colorCalls;
      } else {
        return false;
      }
    }
  }
  return flagCalls == 1 && colorCalls == 1;
}
static_assert(TableIsSound(), "kAnswerFields: see the rules above it");
}  // namespace detail

}  // namespace idq

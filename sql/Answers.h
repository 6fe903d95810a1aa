#pragma once

// What the database bindings share, over the C library: one query's fields as a database gives
// them (the rows of core/Answer.h that carry the SQL face), its JSON, the valid rule, and finding,
// masking and making numbers with the errors a database reports. Texts are UTF-8 in and out; each
// binding converts from and to its own encodings.

#include <core/Answer.h>
#include <idquery/idquery.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace idquery_sql {

// The fields a database gives, in the order every face writes them.
inline constexpr std::size_t kFieldCount = idq::FieldCountOf(idq::kSqlFace);
inline constexpr const auto& kFields = idq::kFieldsOf<idq::kSqlFace>;

// Whether every field depends on the number alone, so a whole answer may be cached or indexed.
inline constexpr bool kAnswerIsOfNumberAlone = [] {
  for (const idq::TAnswerField* field : kFields) {
    if ((field->traits & idq::kTodayTrait) != 0) return false;
  }
  return true;
}();

// The field of that name, or null.
const idq::TAnswerField* FieldNamed(std::string_view name);

// One query's answer; reused for the next query, as a database calls a function row by row.
class Answer {
 public:
  Answer();
  ~Answer();
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  // Queries UTF-8 text; false when out of memory.
  bool Query(std::string_view number);
  // A field's UTF-8 text but a flag's: for a date (YYYY-MM-DD) and a year, empty for none.
  std::string_view Text(const idq::TAnswerField& field) const;
  // A flag field's value.
  bool Flag(const idq::TAnswerField& field) const;
  // The field valid: the number could be a real one, on today's date.
  bool Valid() const;
  // The answer as one JSON object, as idquery-cli's JSON writes it.
  std::string Json() const;

 private:
  idquery_result* result_;
};

// A number found in text: where it starts and how long it is in characters (code points),
// counted from 1 as SQL's substr counts them, as written, and whether it could be real.
struct TFound {
  std::size_t start;
  std::size_t length;
  std::string number;
  bool plausible;
};
// Every number in the UTF-8 text, in order; null when out of memory.
std::optional<std::vector<TFound>> Find(std::string_view text);
// As a JSON array of objects: [{"start":1,"length":18,"number":"...","plausible":true}].
std::string FoundJson(const std::vector<TFound>& found);

// The UTF-8 text with every number (every plausible one, with `plausibleOnly`) masked as
// idquery_mask masks; on an error, the message to report.
struct TMasked {
  std::string text;
  std::string error;  // empty when the text was masked
};
TMasked Mask(std::string_view text, int keepFirst, int keepLast, std::string_view maskChar,
             bool plausibleOnly);

// What idquery_make is asked for: region ("" for any), born range (YYYYMMDD, 0 for the default),
// sex ("" or "m" or "f") and the seed (none: a fresh one).
struct TMakeRequest {
  long long count = 0;
  std::string_view region;
  int bornFrom = 0;
  int bornTo = 0;
  std::string_view sex;
  std::optional<std::uint64_t> seed;
};
struct TMade {
  std::vector<char> numbers;  // IDQUERY_MADE_NUMBER_SIZE bytes each, NUL-terminated
  std::size_t count = 0;
  std::string error;  // empty when made
  std::string_view Number(std::size_t i) const {
    return {numbers.data() + i * IDQUERY_MADE_NUMBER_SIZE, IDQUERY_MADE_NUMBER_SIZE - 1};
  }
};
TMade Make(const TMakeRequest& request);
// The numbers made, as a JSON array of texts.
std::string MadeJson(const TMade& made);

}  // namespace idquery_sql

// idquery for C++: the C interface of idquery/idquery.h as values and exceptions, header-only,
// so that the library's binary interface stays the C one. Texts, encodings, ownership and
// threads are as that header says; here a result is a value that owns copies of its texts.
// Needs C++17.
#pragma once

#include <idquery/idquery.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace idquery {

enum class Encoding { Utf8 = IDQUERY_UTF8, Gbk = IDQUERY_GBK };

// A status other than IDQUERY_OK, as an exception.
class Error : public std::runtime_error {
 public:
  explicit Error(idquery_status status)
      : std::runtime_error(idquery_status_text(status)), status_(status) {}
  // The status, with what it means for the call that failed.
  Error(idquery_status status, const std::string& what)
      : std::runtime_error(std::string(idquery_status_text(status)) + ": " + what),
        status_(status) {}
  idquery_status status() const noexcept { return status_; }

 private:
  idquery_status status_;
};

// Every result of one query, named as idquery-cli's JSON names them.
struct Result {
  std::string input;
  std::string upgrade_notice;
  std::string upgraded_number;
  bool check_passed = false;
  std::string check_text;
  std::uint32_t check_color = 0;  // red in the low byte, then green, then blue
  std::string birth_date;
  std::string sex;
  std::string province;
  std::string locality;
  bool valid = false;
  std::string reason;
  std::string code;
  std::string code_status;
  int code_first_year = 0;  // 0 when no revision lists the code
  int code_last_year = 0;
  std::string code_years;
  std::string code_province;
  std::string code_prefecture;
  std::string code_county;
  std::string birth_date_iso;  // empty when no real date
  std::string sex_code;
};

// How sure it is that a found number is an identity number: Low for the shape alone, Medium for
// a plausible one, High when a keyword such as 身份证 or "ID card" stands shortly before it.
enum class Confidence {
  Low = IDQUERY_CONFIDENCE_LOW,
  Medium = IDQUERY_CONFIDENCE_MEDIUM,
  High = IDQUERY_CONFIDENCE_HIGH
};

// A number found in running text by Find.
struct Found {
  std::size_t offset = 0;  // in bytes from the start of the text
  std::size_t size = 0;    // in bytes, the blanks between spaced groups included
  // It could be real: the number is valid, as Result::valid says.
  bool plausible = false;
  std::string_view text;   // as written: a view into the text given to Find, valid as long as it
  std::string number;      // in ASCII without blanks ("110101199003074514"), ready for Query
  std::size_t column = 0;  // characters before it in the text, from 0
  Confidence confidence = Confidence::Low;
};

// A secret key of pseudonyms for Pseudonymize, made of 16 bytes or more (such as 32 from a random
// source): its own copy of them, cleared when it goes. Any number of threads may use one key at
// once. Not in the WebAssembly build.
class PseudonymKey {
 public:
  // Throws Error with IDQUERY_ERROR_KEY_TOO_SHORT for fewer than 16 bytes.
  explicit PseudonymKey(std::string_view bytes) {
    idquery_pseudonym_key* made = nullptr;
    const idquery_status status = idquery_pseudonym_key_new(bytes.data(), bytes.size(), &made);
    if (status == IDQUERY_ERROR_OUT_OF_MEMORY) throw std::bad_alloc();
    if (status != IDQUERY_OK) throw Error(status);
    key_.reset(made);
  }
  const idquery_pseudonym_key* get() const noexcept { return key_.get(); }

 private:
  struct Deleter {
    void operator()(idquery_pseudonym_key* key) const noexcept { idquery_pseudonym_key_free(key); }
  };
  std::unique_ptr<idquery_pseudonym_key, Deleter> key_;
};

// What Mask masks and how.
struct MaskOptions {
  Encoding encoding = Encoding::Utf8;
  int keep_first = 6;           // characters kept at the start of each number
  int keep_last = 4;            // and at its end
  char mask_char = '*';         // printable ASCII; full-width in place of a full-width character
  bool plausible_only = false;  // only the plausible numbers, not every number found
  bool spaced = false;          // also numbers printed as 6, 8 and 4 characters with blanks between
  Confidence min_confidence = Confidence::Low;  // only the numbers this sure or surer
  std::string_view replace_with;  // when not empty, each number whole becomes it: "[身份证号]"
};

// Which numbers Pseudonymize replaces, as MaskOptions chooses them, and what it keeps.
struct PseudonymOptions {
  Encoding encoding = Encoding::Utf8;
  bool plausible_only = false;
  bool spaced = false;
  Confidence min_confidence = Confidence::Low;
  bool keep_region = false;  // the six digits of the division code
  bool keep_year = false;    // the birth year, when it is a real one
};

enum class Sex { Any = IDQUERY_SEX_ANY, Male = IDQUERY_SEX_MALE, Female = IDQUERY_SEX_FEMALE };

// Where Make takes its counties from: the built-in table, or the newest revision of the codes.
enum class Codes { Table = IDQUERY_CODES_TABLE, Newest = IDQUERY_CODES_NEWEST };

// What numbers Make makes.
struct MakeOptions {
  std::string region;  // a code of the table of 2, 4 or 6 digits, whose counties; empty: any
  int born_from = 0;   // the first birth date, as 19800101; 0: 19400101
  int born_to = 0;     // the last; 0: today
  Sex sex = Sex::Any;
  // The same seed makes the same numbers; none: a random one.
  std::optional<std::uint64_t> seed = std::nullopt;
  Codes codes = Codes::Table;
};

namespace detail {

inline void Check(idquery_status status) {
  if (status != IDQUERY_OK) throw Error(status);
}

inline std::string Text(const idquery_result* result, idquery_field field) {
  std::size_t size = 0;
  const char* text = idquery_result_text(result, field, &size);
  return std::string(text, size);
}

inline int Year(const idquery_result* result, idquery_field field) {
  int year = 0;
  for (const char c : Text(result, field)) year = year * 10 + (c - '0');
  return year;
}

inline Result ToResult(const idquery_result* result) {
  Result value;
  value.input = Text(result, IDQUERY_FIELD_INPUT);
  value.upgrade_notice = Text(result, IDQUERY_FIELD_UPGRADE_NOTICE);
  value.upgraded_number = Text(result, IDQUERY_FIELD_UPGRADED_NUMBER);
  value.check_passed = idquery_result_check_passed(result) != 0;
  value.check_text = Text(result, IDQUERY_FIELD_CHECK_TEXT);
  value.check_color = idquery_result_check_color(result);
  value.birth_date = Text(result, IDQUERY_FIELD_BIRTH_DATE);
  value.sex = Text(result, IDQUERY_FIELD_SEX);
  value.province = Text(result, IDQUERY_FIELD_PROVINCE);
  value.locality = Text(result, IDQUERY_FIELD_LOCALITY);
  value.valid = Text(result, IDQUERY_FIELD_VALID) == "true";
  value.reason = Text(result, IDQUERY_FIELD_REASON);
  value.code = Text(result, IDQUERY_FIELD_CODE);
  value.code_status = Text(result, IDQUERY_FIELD_CODE_STATUS);
  value.code_first_year = Year(result, IDQUERY_FIELD_CODE_FIRST_YEAR);
  value.code_last_year = Year(result, IDQUERY_FIELD_CODE_LAST_YEAR);
  value.code_years = Text(result, IDQUERY_FIELD_CODE_YEARS);
  value.code_province = Text(result, IDQUERY_FIELD_CODE_PROVINCE);
  value.code_prefecture = Text(result, IDQUERY_FIELD_CODE_PREFECTURE);
  value.code_county = Text(result, IDQUERY_FIELD_CODE_COUNTY);
  value.birth_date_iso = Text(result, IDQUERY_FIELD_BIRTH_DATE_ISO);
  value.sex_code = Text(result, IDQUERY_FIELD_SEX_CODE);
  return value;
}

struct ResultDeleter {
  void operator()(idquery_result* result) const noexcept { idquery_result_free(result); }
};
struct BatchDeleter {
  void operator()(idquery_batch* batch) const noexcept { idquery_batch_free(batch); }
};

}  // namespace detail

// The query of one number: Query("110101991301001").upgraded_number is "110101199913010018".
inline Result Query(std::string_view number, Encoding input = Encoding::Utf8,
                    Encoding output = Encoding::Utf8) {
  std::unique_ptr<idquery_result, detail::ResultDeleter> result(idquery_result_new());
  if (!result) throw std::bad_alloc();
  detail::Check(idquery_query(result.get(), number.data(), number.size(), static_cast<int>(input),
                              static_cast<int>(output)));
  return detail::ToResult(result.get());
}

// The queries of many numbers (any range of texts that convert to std::string_view), in their
// order, on `threads` threads (0: one per core the process may run on).
template <typename Numbers>
std::vector<Result> QueryMany(const Numbers& numbers, Encoding input = Encoding::Utf8,
                              Encoding output = Encoding::Utf8, unsigned threads = 0) {
  std::unique_ptr<idquery_batch, detail::BatchDeleter> batch(idquery_batch_new());
  if (!batch) throw std::bad_alloc();
  std::vector<const char*> texts;
  std::vector<std::size_t> sizes;
  for (const auto& text : numbers) {
    const std::string_view number(text);
    texts.push_back(number.data());
    sizes.push_back(number.size());
  }
  detail::Check(idquery_batch_query(batch.get(), texts.data(), sizes.data(), texts.size(),
                                    static_cast<int>(input), static_cast<int>(output), threads));
  std::vector<Result> results;
  results.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    results.push_back(detail::ToResult(idquery_batch_result(batch.get(), i)));
  }
  return results;
}

// The numbers in a text, in order: 18 characters (17 digits, then a digit, X or x) or 15 digits,
// ASCII or full-width, that no letter or digit touches; with `spaced`, also one printed as 6, 8
// and 4 characters with blanks between. Each Found's text views `text`.
inline std::vector<Found> Find(std::string_view text, Encoding encoding = Encoding::Utf8,
                               bool spaced = false) {
  // Room for the numbers of most texts at once; a text with more is read again with room for all.
  std::vector<idquery_found> numbers(64);
  std::size_t count = 0;
  idquery_status status;
  while ((status = idquery_find_numbers(text.data(), text.size(), static_cast<int>(encoding),
                                        spaced ? IDQUERY_FIND_SPACED : 0, numbers.data(),
                                        numbers.size(), &count)) ==
         IDQUERY_ERROR_BUFFER_TOO_SMALL) {
    numbers.resize(count);
  }
  detail::Check(status);
  std::vector<Found> found;
  found.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const idquery_span& span = numbers[i].span;
    const int confidence =
        idquery_span_confidence(text.data(), text.size(), static_cast<int>(encoding), &span);
    found.push_back({span.offset, span.size, span.plausible != 0,
                     text.substr(span.offset, span.size), numbers[i].number, numbers[i].column,
                     static_cast<Confidence>(confidence)});
  }
  return found;
}

// A copy of `text` with the middle of every number (or every plausible one, or every one of
// min_confidence or more) masked: Mask("id: 110101199003074514.") is "id: 110101********4514.".
// Every other byte stays as it was, and the copy has as many bytes as the text; with
// replace_with, each such number whole becomes that text instead.
inline std::string Mask(std::string_view text, const MaskOptions& options = {}) {
  const int flags = (options.spaced ? IDQUERY_FIND_SPACED : 0) |
                    (options.plausible_only ? IDQUERY_MASK_PLAUSIBLE_ONLY : 0);
  const auto copy = [&](char* buffer, std::size_t capacity, std::size_t* size) {
    return idquery_mask_with(text.data(), text.size(), static_cast<int>(options.encoding), flags,
                             static_cast<int>(options.min_confidence), options.keep_first,
                             options.keep_last, static_cast<unsigned char>(options.mask_char),
                             options.replace_with.data(), options.replace_with.size(), buffer,
                             capacity, size);
  };
  // A masked copy has the text's size; a replaced one is measured first.
  std::size_t size = text.size();
  if (!options.replace_with.empty()) {
    const idquery_status status = copy(nullptr, 0, &size);
    if (status != IDQUERY_ERROR_BUFFER_TOO_SMALL) detail::Check(status);
  }
  std::string masked(size + 1, '\0');  // and the NUL the C call writes
  detail::Check(copy(masked.data(), masked.size(), &size));
  masked.resize(size);
  return masked;
}

// A copy of `text` with every number (or every plausible one, or every one of min_confidence or
// more) replaced by its surrogate under `key`: a number of its form that passes its check, the
// same for the same number under the same key (as idquery-cli --pseudonymize gives it), another
// under another key, character for character, so the copy has as many bytes as the text. Not in
// the WebAssembly build.
inline std::string Pseudonymize(std::string_view text, const PseudonymKey& key,
                                const PseudonymOptions& options = {}) {
  const int flags = (options.spaced ? IDQUERY_FIND_SPACED : 0) |
                    (options.plausible_only ? IDQUERY_MASK_PLAUSIBLE_ONLY : 0);
  const int keep = (options.keep_region ? IDQUERY_PSEUDONYM_KEEP_REGION : 0) |
                   (options.keep_year ? IDQUERY_PSEUDONYM_KEEP_YEAR : 0);
  std::string copy(text.size() + 1, '\0');  // and the NUL the C call writes
  detail::Check(idquery_pseudonymize(
      key.get(), text.data(), text.size(), static_cast<int>(options.encoding), flags,
      static_cast<int>(options.min_confidence), keep, copy.data(), copy.size(), nullptr));
  copy.pop_back();
  return copy;
}

// `count` distinct made numbers for test data, each passing its check.
inline std::vector<std::string> Make(std::size_t count, const MakeOptions& options = {}) {
  const char* const invalid =
      "a region the table does not hold, dates not real or out of order, or more numbers than "
      "fit them";
  if (options.region.find('\0') != std::string::npos ||
      count > std::numeric_limits<std::size_t>::max() / IDQUERY_MADE_NUMBER_SIZE) {
    throw Error(IDQUERY_ERROR_INVALID_ARGUMENT, invalid);
  }
  std::uint64_t seed = 0;
  if (options.seed) {
    seed = *options.seed;
  } else {
    std::random_device device;
    seed = static_cast<std::uint64_t>(device()) << 32 | device();
  }
  std::string buffer(count * IDQUERY_MADE_NUMBER_SIZE, '\0');
  const idquery_status status = idquery_make_from(
      buffer.data(), buffer.size(), count, options.region.c_str(), options.born_from,
      options.born_to, static_cast<int>(options.sex), seed, static_cast<int>(options.codes));
  if (status == IDQUERY_ERROR_INVALID_ARGUMENT) throw Error(status, invalid);
  detail::Check(status);
  std::vector<std::string> numbers;
  numbers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    numbers.emplace_back(buffer.data() + i * IDQUERY_MADE_NUMBER_SIZE, 18);
  }
  return numbers;
}

// The version of the library loaded, "1.2.0".
inline std::string Version() {
  const unsigned number = idquery_version();
  return std::to_string(number / 10000) + '.' + std::to_string(number / 100 % 100) + '.' +
         std::to_string(number % 100);
}

}  // namespace idquery

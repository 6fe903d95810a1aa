/*
 * Wraps the C library for the SQL bindings, turning its statuses and buffers into C++ values,
 * error messages and JSON. An Answer owns one library result: Query fills it, and Text, Flag,
 * Valid and Json read from it, so Query comes first. Find, Mask and Make are independent of
 * Answer; they size their own buffers and report running out of memory as an empty optional or an
 * error text. FoundJson and MadeJson write out what Find and Make return.
 */
#include "Answers.h"

#include <cstdint>
#include <new>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace idquery_sql {

namespace {

// Characters (code points) in UTF-8 bytes: every byte that does not continue a sequence.
std::size_t CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  // For the bytes E4 B8 AD 61 only E4 and 61 count, as B8 and AD have the top bits 10, so the
  // result is 2.
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string StatusError(idquery_status status) { return idquery_status_text(status); }

}  // namespace

const idq::TAnswerField* FieldNamed(std::string_view name) {
  for (const idq::TAnswerField* field : kFields) {
    if (field->name == name) return field;
  }
  return nullptr;
}

// Throwing here lets the other methods use result_ without a null test.
Answer::Answer() : result_(idquery_result_new()) {
  if (result_ == nullptr) throw std::bad_alloc();
}

Answer::~Answer() { idquery_result_free(result_); }

bool Answer::Query(std::string_view number) {
  return idquery_query(result_, number.data(), number.size(), IDQUERY_UTF8, IDQUERY_UTF8) ==
         IDQUERY_OK;
}

// Except for the colour words, the view points at the library's memory and is not a copy; a caller
// that keeps the text must copy it.
std::string_view Answer::Text(const idq::TAnswerField& field) const {
  if (field.type == idq::TFieldType::Color) {
    return idquery_result_check_passed(result_) != 0 ? "green" : "red";
  }
  std::size_t size = 0;
  const char* text = idquery_result_text(result_, field.libraryField, &size);
  return {text, size};
}

bool Answer::Flag(const idq::TAnswerField& field) const {
  if ((field.traits & idq::kOwnCallTrait) != 0) return idquery_result_check_passed(result_) != 0;
  return Text(field) == "true";
}

bool Answer::Valid() const {
  // Looked up on the first call only. The result is dereferenced unchecked, so kFields must keep a
  // field named "valid".
  static const idq::TAnswerField& valid = *FieldNamed("valid");
  return Flag(valid);
}

std::string Answer::Json() const {
  // The ordered kind keeps keys in the order of insertion, here that of kFields; the plain json
  // type would sort them by name.
  nlohmann::ordered_json object;
  for (const idq::TAnswerField* field : kFields) {
    const std::string key(field->name);
    if (field->type == idq::TFieldType::Flag) {
      object[key] = Flag(*field);
      continue;
    }
    const std::string_view text = Text(*field);
    // As idquery-cli's JSON: a year is a number, and no date or year is null.
    if ((field->type == idq::TFieldType::Date || field->type == idq::TFieldType::Year) &&
        text.empty()) {
      object[key] = nullptr;
    } else if (field->type == idq::TFieldType::Year) {
      // std::stoi throws on an empty text, so the test for an empty year has to come before this.
      object[key] = std::stoi(std::string(text));
    } else {
      object[key] = std::string(text);
    }
  }
  // Writes one compact line with non-ASCII characters left as UTF-8. Malformed bytes become
  // U+FFFD, where the default handler would throw.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<TFound>> Find(std::string_view text) {
  try {
    std::size_t count = 0;
    // This first call only counts: it offers no room for spans, so no status but out of memory is
    // treated as a failure.
    if (idquery_find(text.data(), text.size(), IDQUERY_UTF8, 0, nullptr, 0, &count) ==
        IDQUERY_ERROR_OUT_OF_MEMORY) {
      return std::nullopt;
    }
    std::vector<idquery_span> spans(count);
    if (count != 0 && idquery_find(text.data(), text.size(), IDQUERY_UTF8, 0, spans.data(),
                                   spans.size(), &count) != IDQUERY_OK) {
      return std::nullopt;
    }
    std::vector<TFound> found;
    found.reserve(count);
    std::size_t readTo = 0;
    std::size_t column = 1;
    for (const idquery_span& span : spans) {
      // Counts only the characters since the last number, so the text is walked once. This needs
      // spans in order and not overlapping, or the subtraction would wrap. With two three-byte
      // characters before an 18-digit number, the offset is 6 and column becomes 1 + 2 = 3;
      // afterwards column is 21 and readTo 24.
      column += CodePoints(text.substr(readTo, span.offset - readTo));
      const std::string_view number = text.substr(span.offset, span.size);
      const std::size_t length = CodePoints(number);
      found.push_back({column, length, std::string(number), span.plausible != 0});
      column += length;
      readTo = span.offset + span.size;
    }
    return found;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string FoundJson(const std::vector<TFound>& found) {
  // Starts as an array so that no finds give [] and not null.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const TFound& f : found) {
    array.push_back({{"start", f.start},
                     {"length", f.length},
                     {"number", f.number},
                     {"plausible", f.plausible}});
  }
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TMasked Mask(std::string_view text, int keepFirst, int keepLast, std::string_view maskChar,
             bool plausibleOnly) {
  // Counts bytes, so an empty text or a character of several UTF-8 bytes is refused here.
  if (maskChar.size() != 1) return {{}, "the mask character must be one character"};
  try {
    // One byte more than the text, which pop_back takes off again after success: 10 bytes of text
    // use a buffer of 11.
    std::string masked(text.size() + 1, '\0');
    const idquery_status status = idquery_mask(
        text.data(), text.size(), IDQUERY_UTF8, plausibleOnly ? IDQUERY_MASK_PLAUSIBLE_ONLY : 0,
        keepFirst, keepLast, static_cast<unsigned char>(maskChar[0]), masked.data(), masked.size());
    if (status == IDQUERY_ERROR_INVALID_ARGUMENT) {
      return {{}, "the characters kept must number 0 to 14, the mask character be printable ASCII"};
    }
    if (status != IDQUERY_OK) return {{}, StatusError(status)};
    masked.pop_back();
    return {std::move(masked), {}};
  } catch (const std::bad_alloc&) {
    return {{}, StatusError(IDQUERY_ERROR_OUT_OF_MEMORY)};
  }
}

TMade Make(const TMakeRequest& request) {
  TMade made;
  if (request.count < 0) {
    made.error = "the count of numbers to make must not be negative";
    return made;
  }
  // Keeps the multiplication below from wrapping. The negative test must come first, as the cast
  // would turn -1 into a huge count.
  if (static_cast<unsigned long long>(request.count) > SIZE_MAX / IDQUERY_MADE_NUMBER_SIZE) {
    made.error = StatusError(IDQUERY_ERROR_OUT_OF_MEMORY);
    return made;
  }
  int sex = IDQUERY_SEX_ANY;
  if (request.sex == "m") {
    sex = IDQUERY_SEX_MALE;
  } else if (request.sex == "f") {
    sex = IDQUERY_SEX_FEMALE;
  } else if (!request.sex.empty()) {
    made.error = "the sex must be 'm' or 'f'";
    return made;
  }
  // Tests whether a seed is present, not its value, so a given 0 is used as it is.
  const std::uint64_t seed = request.seed ? *request.seed : std::random_device()();
  try {
    // The library takes a C string, and a string_view need not end in NUL, so the region is
    // copied.
    const std::string region(request.region);
    const auto count = static_cast<std::size_t>(request.count);
    made.numbers.resize(count * IDQUERY_MADE_NUMBER_SIZE);
    const idquery_status status =
        idquery_make(made.numbers.data(), made.numbers.size(), count, region.c_str(),
                     request.bornFrom, request.bornTo, sex, seed);
    if (status == IDQUERY_ERROR_INVALID_ARGUMENT) {
      made.error =
          "cannot make them: the region must be a 2-, 4- or 6-digit code of the table, the birth "
          "dates real and in order, and the numbers no more than fit them";
    } else if (status != IDQUERY_OK) {
      made.error = StatusError(status);
    } else {
      // Set only on success: after a failure numbers may already have its full size, but count
      // stays 0.
      made.count = count;
    }
  } catch (const std::bad_alloc&) {
    // A count that passes the wrap test can still be more than memory holds, or more than a vector
    // may hold, which resize reports as length_error; both give the same message.
    made.error = StatusError(IDQUERY_ERROR_OUT_OF_MEMORY);
  } catch (const std::length_error&) {
    made.error = StatusError(IDQUERY_ERROR_OUT_OF_MEMORY);
  }
  return made;
}

std::string MadeJson(const TMade& made) {
  nlohmann::json array = nlohmann::json::array();
  // Goes by count, not by the buffer's size, so a failed Make gives [].
  for (std::size_t i = 0; i < made.count; ++i) array.push_back(std::string(made.Number(i)));
  return array.dump();
}

}  // namespace idquery_sql

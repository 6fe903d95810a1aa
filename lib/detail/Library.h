// What the files of the library share: the result a query writes and the checks of the
// arguments. Private to the library, whose calls let no exception out.
#pragma once

#include <core/NumberFinder.h>
#include <idquery/idquery.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Every text of a result in one buffer, each followed by a NUL, so that a batch's results lie
// close together in memory: a batch is bound by memory more than by the query.
struct idquery_result {
  std::string texts;  // from starts.front() to starts.back(); what follows is room
  std::array<std::size_t, IDQUERY_FIELD_COUNT + 1> starts{};  // the last one is the end
  bool checkPassed = false;

  std::string_view Text(int field) const {
    const auto at = static_cast<std::size_t>(field);
    return {texts.data() + starts[at], starts[at + 1] - starts[at] - 1};
  }
};

namespace idq::library {

inline bool IsEncoding(int encoding) { return encoding == IDQUERY_UTF8 || encoding == IDQUERY_GBK; }

// The text a caller passes as a pointer and a size (or IDQUERY_NUL_TERMINATED).
inline std::string_view TextOf(const char* text, std::size_t size) {
  if (text == nullptr) return {};
  return size == IDQUERY_NUL_TERMINATED ? std::string_view(text) : std::string_view(text, size);
}

// Queries one number, whose pointer has been checked, into `result`, with its validity on `today`
// (China's date: core's Today()); throws only std::bad_alloc.
void Answer(idquery_result& result, std::string_view number, idquery_encoding input,
            idquery_encoding output, idq::TCivilDate today);

// The arguments idquery_mask_with and idquery_pseudonymize share, as the caller gave them.
struct THideCall {
  const char* text;
  std::size_t size;
  int encoding;
  int flags;
  int minConfidence;
  char* buffer;
  std::size_t capacity;
  std::size_t* copySize;
};

// Appends a found number, whose bytes in the text are `written`, hidden to the copy.
using THide =
    std::function<void(std::string& copy, const TFoundNumber& number, std::string_view written)>;

// Copies the call's text into its buffer with each number its flags and least confidence choose
// hidden by `hide`, as idquery_mask_with says; the caller's own arguments were found null or
// invalid when `nullArgument` or `invalidArgument`. A copy of the text's size (`sameSize`) is
// refused for a buffer too small before any work.
idquery_status HideNumbers(const THideCall& call, bool nullArgument, bool invalidArgument,
                           bool sameSize, TCivilDate today, const THide& hide);

}  // namespace idq::library

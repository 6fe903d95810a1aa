// Numbers in running text: found, and masked.

#include <core/Confidence.h>
#include <core/NumberFinder.h>
#include <core/NumberValidity.h>
#include <data/BuiltInCodes.h>
#include <idquery/idquery.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "detail/Library.h"

namespace {

using idq::library::IsEncoding;
using idq::library::TextOf;

idq::TFindOptions FindOptionsOf(int encoding, int flags) {
  return {.encoding = encoding == IDQUERY_GBK ? idq::TTextEncoding::Gbk : idq::TTextEncoding::Utf8,
          .spaced = (flags & IDQUERY_FIND_SPACED) != 0,
          .countColumns = false};
}

// Finds the candidates of a text into the caller's `capacity` items, each written by `write`, and
// their count into *count, as idquery_find says.
template <typename Item, typename Write>
idquery_status FindInto(const char* text, size_t size, int encoding, int flags, Item* items,
                        size_t capacity, size_t* count, bool countColumns, Write write) {
  if (count != nullptr) *count = 0;
  if ((text == nullptr && size != 0) || (items == nullptr && capacity != 0) || count == nullptr) {
    return IDQUERY_ERROR_NULL_POINTER;
  }
  if (!IsEncoding(encoding) || (flags & ~IDQUERY_FIND_SPACED) != 0) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const idq::TCodeHistory& codes = idq::BuiltInCodeHistory();
  const idq::TCivilDate today = idq::Today();
  idq::TFindOptions options = FindOptionsOf(encoding, flags);
  options.countColumns = countColumns;
  std::size_t found = 0;
  try {
    idq::FindNumbers(TextOf(text, size), options, [&](const idq::TFoundNumber& number) {
      if (found < capacity) {
        write(items[found], number, idq::IsValidNumber(number.number, codes, today));
      }
      ++found;
    });
  } catch (const std::bad_alloc&) {
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  *count = found;
  return found > capacity ? IDQUERY_ERROR_BUFFER_TOO_SMALL : IDQUERY_OK;
}

}  // namespace

extern "C" {

idquery_status idquery_find(const char* text, size_t size, int encoding, int flags,
                            idquery_span* spans, size_t capacity, size_t* count) {
  return FindInto(text, size, encoding, flags, spans, capacity, count, false,
                  [](idquery_span& span, const idq::TFoundNumber& number, bool plausible) {
                    span = {number.offset, number.length, plausible};
                  });
}

idquery_status idquery_find_numbers(const char* text, size_t size, int encoding, int flags,
                                    idquery_found* found, size_t capacity, size_t* count) {
  return FindInto(text, size, encoding, flags, found, capacity, count, true,
                  [](idquery_found& to, const idq::TFoundNumber& number, bool plausible) {
                    to.span = {number.offset, number.length, plausible};
                    to.column = number.column;
                    std::memset(to.number, 0, sizeof to.number);
                    std::memcpy(to.number, number.number.data(),
                                std::min(number.number.size(), sizeof to.number - 1));
                  });
}

int idquery_span_confidence(const char* text, size_t size, int encoding, const idquery_span* span) {
  if ((text == nullptr && size != 0) || span == nullptr || !IsEncoding(encoding)) return -1;
  const std::string_view input = TextOf(text, size);
  if (span->offset > input.size() || span->size > input.size() - span->offset) return -1;
  return static_cast<int>(idq::ConfidenceOf(input.substr(0, span->offset), span->plausible != 0,
                                            FindOptionsOf(encoding, 0).encoding));
}

idquery_status idquery_mask(const char* text, size_t size, int encoding, int flags, int keep_first,
                            int keep_last, int mask_char, char* buffer, size_t capacity) {
  if (buffer == nullptr) return IDQUERY_ERROR_NULL_POINTER;
  return idquery_mask_with(text, size, encoding, flags, IDQUERY_CONFIDENCE_LOW, keep_first,
                           keep_last, mask_char, nullptr, 0, buffer, capacity, nullptr);
}

idquery_status idquery_mask_with(const char* text, size_t size, int encoding, int flags,
                                 int min_confidence, int keep_first, int keep_last, int mask_char,
                                 const char* replacement, size_t replacement_size, char* buffer,
                                 size_t capacity, size_t* copy_size) {
  if (copy_size != nullptr) *copy_size = 0;
  if ((text == nullptr && size != 0) || (buffer == nullptr && capacity != 0) ||
      (replacement == nullptr && replacement_size != 0 &&
       replacement_size != IDQUERY_NUL_TERMINATED)) {
    return IDQUERY_ERROR_NULL_POINTER;
  }
  constexpr int kMaskFlags = IDQUERY_FIND_SPACED | IDQUERY_MASK_ALL | IDQUERY_MASK_PLAUSIBLE_ONLY;
  if (!IsEncoding(encoding) || (flags & ~kMaskFlags) != 0 ||
      ((flags & IDQUERY_MASK_ALL) != 0 && (flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0) ||
      min_confidence < IDQUERY_CONFIDENCE_LOW || min_confidence > IDQUERY_CONFIDENCE_HIGH ||
      keep_first < 0 || keep_last < 0 || mask_char < 0x21 || mask_char > 0x7E) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const idq::TMaskOptions mask{static_cast<std::size_t>(keep_first),
                               static_cast<std::size_t>(keep_last), static_cast<char>(mask_char)};
  if (!idq::MasksEveryNumber(mask)) return IDQUERY_ERROR_INVALID_ARGUMENT;
  const std::string_view input = TextOf(text, size);
  const std::string_view replaceWith = TextOf(replacement, replacement_size);
  // A masked copy has the size of the text: a buffer too small for it is told before any work.
  if (replaceWith.empty() && buffer != nullptr && capacity <= input.size()) {
    if (copy_size != nullptr) *copy_size = input.size();
    return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  }
  const idq::TCodeHistory& codes = idq::BuiltInCodeHistory();
  const idq::TCivilDate today = idq::Today();
  const auto least = static_cast<idq::TConfidence>(min_confidence);
  const idq::TFindOptions options = FindOptionsOf(encoding, flags);
  std::string copy;
  try {
    copy.reserve(input.size());
    std::size_t copied = 0;  // bytes of the text in the copy
    idq::FindNumbers(input, options, [&](const idq::TFoundNumber& number) {
      const bool plausible = idq::IsValidNumber(number.number, codes, today);
      if ((flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0 && !plausible) return;
      if (least > idq::TConfidence::Low &&
          idq::ConfidenceOf(input.substr(0, number.offset), plausible, options.encoding) < least) {
        return;
      }
      copy.append(input.substr(copied, number.offset - copied));
      if (replaceWith.empty()) {
        idq::AppendMasked(copy, input.substr(number.offset, number.length), options.encoding, mask);
      } else {
        copy.append(replaceWith);
      }
      copied = number.offset + number.length;
    });
    copy.append(input.substr(copied));
  } catch (const std::bad_alloc&) {
    // No copy with a number left unmasked.
    if (capacity > 0) buffer[0] = '\0';
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  if (copy_size != nullptr) *copy_size = copy.size();
  if (capacity <= copy.size()) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  std::memcpy(buffer, copy.data(), copy.size());
  buffer[copy.size()] = '\0';
  return IDQUERY_OK;
}

}  // extern "C"

// Numbers in running text: found, and masked.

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

idquery_status idquery_mask(const char* text, size_t size, int encoding, int flags, int keep_first,
                            int keep_last, int mask_char, char* buffer, size_t capacity) {
  if ((text == nullptr && size != 0) || buffer == nullptr) return IDQUERY_ERROR_NULL_POINTER;
  constexpr int kMaskFlags = IDQUERY_FIND_SPACED | IDQUERY_MASK_ALL | IDQUERY_MASK_PLAUSIBLE_ONLY;
  if (!IsEncoding(encoding) || (flags & ~kMaskFlags) != 0 ||
      ((flags & IDQUERY_MASK_ALL) != 0 && (flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0) ||
      keep_first < 0 || keep_last < 0 || mask_char < 0x21 || mask_char > 0x7E) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const std::string_view input = TextOf(text, size);
  if (capacity <= input.size()) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  const idq::TCodeHistory& codes = idq::BuiltInCodeHistory();
  const idq::TCivilDate today = idq::Today();
  const idq::TMaskOptions mask{static_cast<std::size_t>(keep_first),
                               static_cast<std::size_t>(keep_last), static_cast<char>(mask_char)};
  if (!idq::MasksEveryNumber(mask)) return IDQUERY_ERROR_INVALID_ARGUMENT;
  const idq::TTextEncoding textEncoding = FindOptionsOf(encoding, flags).encoding;
  try {
    std::memcpy(buffer, input.data(), input.size());
    buffer[input.size()] = '\0';
    std::string masked;
    idq::FindNumbers(input, FindOptionsOf(encoding, flags), [&](const idq::TFoundNumber& number) {
      if ((flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0 &&
          !idq::IsValidNumber(number.number, codes, today)) {
        return;
      }
      masked.clear();
      idq::AppendMasked(masked, input.substr(number.offset, number.length), textEncoding, mask);
      std::memcpy(buffer + number.offset, masked.data(), masked.size());
    });
  } catch (const std::bad_alloc&) {
    // No copy with a number left unmasked.
    std::memset(buffer, 0, input.size() + 1);
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

}  // extern "C"

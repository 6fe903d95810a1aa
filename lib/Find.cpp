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

// Any encoding but IDQUERY_GBK comes out as UTF-8, so the entry points test it with IsEncoding
// before a text is read with these options. Columns start off; FindInto turns them on for the call
// that reports them.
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
  // Cleared before the checks, so a failed call leaves 0 here, except for a buffer too small,
  // where it holds the number of items needed.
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
      // A number past the capacity is still counted, but neither checked for validity nor written.
      // With room for 64 and 70 in the text, the first 64 are written, the count is 70 and the
      // status asks for a larger buffer.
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

namespace idq::library {

// The one path of masking and replacing: it copies the text, and `hide` appends what stands for
// each chosen number. The caller passes the outcome of its own checks as nullArgument and
// invalidArgument, so that null pointers are reported before invalid values. sameSize promises
// that `hide` appends as many bytes as it is given; the early size test relies on it.
idquery_status HideNumbers(const THideCall& call, bool nullArgument, bool invalidArgument,
                           bool sameSize, TCivilDate today, const THide& hide) {
  if (call.copySize != nullptr) *call.copySize = 0;
  // A null buffer passes with capacity 0: such a call measures the copy.
  if ((call.text == nullptr && call.size != 0) || (call.buffer == nullptr && call.capacity != 0) ||
      nullArgument) {
    return IDQUERY_ERROR_NULL_POINTER;
  }
  constexpr int kMaskFlags = IDQUERY_FIND_SPACED | IDQUERY_MASK_ALL | IDQUERY_MASK_PLAUSIBLE_ONLY;
  // Asking for all numbers and for plausible ones at once is refused; with neither flag,
  // implausible ones are hidden too.
  if (!IsEncoding(call.encoding) || (call.flags & ~kMaskFlags) != 0 ||
      ((call.flags & IDQUERY_MASK_ALL) != 0 && (call.flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0) ||
      call.minConfidence < IDQUERY_CONFIDENCE_LOW || call.minConfidence > IDQUERY_CONFIDENCE_HIGH ||
      invalidArgument) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const std::string_view input = TextOf(call.text, call.size);
  // A copy of the text's size is too big for a small buffer before any work.
  if (sameSize && call.buffer != nullptr && call.capacity <= input.size()) {
    if (call.copySize != nullptr) *call.copySize = input.size();
    return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  }
  const TCodeHistory& codes = BuiltInCodeHistory();
  const auto least = static_cast<TConfidence>(call.minConfidence);
  const TFindOptions options = FindOptionsOf(call.encoding, call.flags);
  std::string copy;
  try {
    copy.reserve(input.size());
    std::size_t copied = 0;  // bytes of the text in the copy
    // In "id: 110101199003074514." the number is at offset 4 with length 18: "id: " is copied,
    // `hide` appends its part, `copied` becomes 22, and the "." follows after the search. A number
    // passed over returns without moving `copied`, so it goes into the copy unchanged with the
    // next stretch.
    FindNumbers(input, options, [&](const TFoundNumber& number) {
      const bool plausible = IsValidNumber(number.number, codes, today);
      if ((call.flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0 && !plausible) return;
      // Low lets every number through, so its confidence need not be worked out.
      if (least > TConfidence::Low &&
          ConfidenceOf(input.substr(0, number.offset), plausible, options.encoding) < least) {
        return;
      }
      copy.append(input.substr(copied, number.offset - copied));
      hide(copy, number, input.substr(number.offset, number.length));
      copied = number.offset + number.length;
    });
    copy.append(input.substr(copied));
  } catch (const std::bad_alloc&) {
    // No copy with a number left unmasked.
    if (call.capacity > 0) call.buffer[0] = '\0';
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  // Set before the capacity test, so that a call with too little room learns the size; it leaves
  // out the NUL, for which the caller adds one.
  if (call.copySize != nullptr) *call.copySize = copy.size();
  if (call.capacity <= copy.size()) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  // The buffer is filled after the whole copy is built, so a buffer too small receives no partial
  // text.
  std::memcpy(call.buffer, copy.data(), copy.size());
  call.buffer[copy.size()] = '\0';
  return IDQUERY_OK;
}

}  // namespace idq::library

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
                    // Zeroing first and copying at most one byte less than the array keeps the
                    // number NUL-terminated.
                    std::memset(to.number, 0, sizeof to.number);
                    std::memcpy(to.number, number.number.data(),
                                std::min(number.number.size(), sizeof to.number - 1));
                  });
}

int idquery_span_confidence(const char* text, size_t size, int encoding, const idquery_span* span) {
  if ((text == nullptr && size != 0) || span == nullptr || !IsEncoding(encoding)) return -1;
  const std::string_view input = TextOf(text, size);
  // Subtracting avoids a sum of offset and size that could wrap around. In a text of 23 bytes, a
  // span at offset 4 may have up to 19.
  if (span->offset > input.size() || span->size > input.size() - span->offset) return -1;
  // Judged by the text before the span and its own plausible flag; the number is not validated
  // again.
  return static_cast<int>(idq::ConfidenceOf(input.substr(0, span->offset), span->plausible != 0,
                                            FindOptionsOf(encoding, 0).encoding));
}

idquery_status idquery_mask(const char* text, size_t size, int encoding, int flags, int keep_first,
                            int keep_last, int mask_char, char* buffer, size_t capacity) {
  // This call has no way to return a size, so measuring with a null buffer is refused here.
  if (buffer == nullptr) return IDQUERY_ERROR_NULL_POINTER;
  return idquery_mask_with(text, size, encoding, flags, IDQUERY_CONFIDENCE_LOW, keep_first,
                           keep_last, mask_char, nullptr, 0, buffer, capacity, nullptr);
}

idquery_status idquery_mask_with(const char* text, size_t size, int encoding, int flags,
                                 int min_confidence, int keep_first, int keep_last, int mask_char,
                                 const char* replacement, size_t replacement_size, char* buffer,
                                 size_t capacity, size_t* copy_size) {
  const bool nullReplacement =
      replacement == nullptr && replacement_size != 0 && replacement_size != IDQUERY_NUL_TERMINATED;
  // Negative counts become 0 here because a cast to std::size_t would make them huge; invalidMask
  // still refuses them by the original values.
  const idq::TMaskOptions mask{static_cast<std::size_t>(std::max(keep_first, 0)),
                               static_cast<std::size_t>(std::max(keep_last, 0)),
                               static_cast<char>(mask_char)};
  // These limits hold even when a replacement is given and the mask goes unused.
  const bool invalidMask = keep_first < 0 || keep_last < 0 || mask_char < 0x21 ||
                           mask_char > 0x7E || !idq::MasksEveryNumber(mask);
  const std::string_view replaceWith = TextOf(replacement, replacement_size);
  return idq::library::HideNumbers(
      {text, size, encoding, flags, min_confidence, buffer, capacity, copy_size}, nullReplacement,
      invalidMask, replaceWith.empty(), idq::Today(),
      [&](std::string& copy, const idq::TFoundNumber&, std::string_view written) {
        // An empty replacement means masking, which keeps the size; hence the same test is passed
        // above as sameSize.
        if (replaceWith.empty()) {
          idq::AppendMasked(copy, written, FindOptionsOf(encoding, flags).encoding, mask);
        } else {
          copy.append(replaceWith);
        }
      });
}

}  // extern "C"

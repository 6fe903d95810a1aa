#pragma once

// Byte scans the number finder makes over the whole of a text, sixteen bytes at a time where the
// processor has SSE2 (every x86-64 one); the byte-by-byte loop that ends each scan is also the
// whole scan elsewhere.

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace idq::detail {

#if defined(__SSE2__)
inline __m128i LoadBytes(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline unsigned FirstSet(int mask) {
  return static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
}
#endif

// The first byte from `from` on that is an ASCII digit or `lead`; the text's size when none is.
inline std::size_t FindDigitOrByte(std::string_view text, std::size_t from, char lead) {
  const char* const data = text.data();
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i leads = _mm_set1_epi8(lead);
  for (; from + 16 <= text.size(); from += 16) {
    const __m128i bytes = LoadBytes(data + from);
    // A digit is a byte whose distance above '0', taken unsigned, is at most 9.
    const __m128i aboveZero = _mm_sub_epi8(bytes, zero);
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(aboveZero, nine), aboveZero);
    const int mask = _mm_movemask_epi8(_mm_or_si128(digits, _mm_cmpeq_epi8(bytes, leads)));
    if (mask != 0) return from + FirstSet(mask);
  }
#endif
  for (; from < text.size(); ++from) {
    if ((data[from] >= '0' && data[from] <= '9') || data[from] == lead) return from;
  }
  return text.size();
}

// The first byte in [from, to) that is not ASCII; `to` when none is.
inline std::size_t FindNonAscii(std::string_view text, std::size_t from, std::size_t to) {
  const char* const data = text.data();
#if defined(__SSE2__)
  for (; from + 16 <= to; from += 16) {
    const int mask = _mm_movemask_epi8(LoadBytes(data + from));
    if (mask != 0) return from + FirstSet(mask);
  }
#endif
  for (; from < to; ++from) {
    if (static_cast<unsigned char>(data[from]) >= 0x80) return from;
  }
  return to;
}

// How many bytes in [from, to) are not UTF-8 continuation bytes (0x80 to 0xBF).
inline std::size_t CountNonContinuation(std::string_view text, std::size_t from, std::size_t to) {
  const char* const data = text.data();
  std::size_t count = 0;
#if defined(__SSE2__)
  // As signed bytes the continuation bytes are -128 to -65 and every other byte is greater.
  const __m128i lastContinuation = _mm_set1_epi8(-65);
  const __m128i one = _mm_set1_epi8(1);
  __m128i sums = _mm_setzero_si128();  // two 64-bit counts
  for (; from + 16 <= to; from += 16) {
    const __m128i starts = _mm_cmpgt_epi8(LoadBytes(data + from), lastContinuation);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(starts, one), _mm_setzero_si128()));
  }
  std::uint64_t halves[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
  count = static_cast<std::size_t>(halves[0] + halves[1]);
#endif
  for (; from < to; ++from) {
    count += (static_cast<unsigned char>(data[from]) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

}  // namespace idq::detail

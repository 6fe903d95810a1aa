#pragma once

// Byte scans the number finder makes over the whole of a text, sixteen bytes at a time where the
// processor has SSE2 (every x86-64 one); the byte-by-byte loop that ends each scan is also the
// whole scan elsewhere.

#include <platform/CodePage.h>

#include <algorithm>
#include <bit>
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

// How many UTF-8 characters start in [from, to), as a decoder that shows a replacement character
// for each byte it cannot read would show them: a continuation byte (0x80 to 0xBF) is part of the
// character before it only where a lead byte (0xC2 to 0xF4) within its length starts that
// character, and else a character of its own. Whether a byte starts one depends on the three
// bytes before it, so counts of adjacent ranges add up.
inline std::size_t CountUtf8Characters(std::string_view text, std::size_t from, std::size_t to) {
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  const auto continues = [&](std::size_t i) {
    const auto isContinuation = [&](std::size_t j) { return (data[j] & 0xC0) == 0x80; };
    if (!isContinuation(i)) return false;
    const auto leadOf = [&](std::size_t j, unsigned char lowest) {
      return data[j] >= lowest && data[j] <= 0xF4;
    };
    return (i >= 1 && leadOf(i - 1, 0xC2)) ||
           (i >= 2 && leadOf(i - 2, 0xE0) && isContinuation(i - 1)) ||
           (i >= 3 && leadOf(i - 3, 0xF0) && isContinuation(i - 2) && isContinuation(i - 1));
  };
  std::size_t count = 0;
  for (; from < to && from < 3; ++from) count += continues(from) ? 0 : 1;
#if defined(__SSE2__)
  // As signed bytes the continuation bytes are -128 to -65, and the lead bytes 0xC2, 0xE0 and
  // 0xF0 to 0xF4 are -62, -32 and -16 to -12.
  const auto between = [](__m128i bytes, char lowest, char highest) {
    return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(lowest - 1))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(highest + 1))));
  };
  const auto isContinuation = [](__m128i bytes) {
    return _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64));
  };
  const char* const chars = text.data();
  const __m128i one = _mm_set1_epi8(1);
  __m128i sums = _mm_setzero_si128();  // two 64-bit counts
  for (; from + 16 <= to; from += 16) {
    const __m128i before1 = LoadBytes(chars + from - 1);
    const __m128i before2 = LoadBytes(chars + from - 2);
    const __m128i continuesLead = _mm_or_si128(
        _mm_or_si128(between(before1, -62, -12),
                     _mm_and_si128(between(before2, -32, -12), isContinuation(before1))),
        _mm_and_si128(
            _mm_and_si128(between(LoadBytes(chars + from - 3), -16, -12), isContinuation(before2)),
            isContinuation(before1)));
    const __m128i continued = _mm_and_si128(isContinuation(LoadBytes(chars + from)), continuesLead);
    const __m128i starts = _mm_andnot_si128(continued, one);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(starts, _mm_setzero_si128()));
  }
  std::uint64_t halves[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
  count += static_cast<std::size_t>(halves[0] + halves[1]);
#endif
  for (; from < to; ++from) count += continues(from) ? 0 : 1;
  return count;
}

// The lead bytes (0x81 to 0xFE) and the bytes that can follow one (0x40 to 0xFE but 0x7F) among
// `count` (at most 64) bytes from `from`, as bit i for byte i; the bits above may be set too where
// the text goes on.
struct TGbkByteMasks {
  std::uint64_t lead = 0;
  std::uint64_t trail = 0;
  std::uint64_t high = 0;  // 0x80 and above
};

inline TGbkByteMasks GbkByteMasks(std::string_view text, std::size_t from, std::size_t count) {
  TGbkByteMasks masks;
#if defined(__SSE2__)
  if (from + 64 <= text.size()) {
    for (unsigned i = 0; i < 64; i += 16) {
      // As signed bytes, 0x80 to 0xFE are -128 to -2 and 0x40 to 0x7E are 64 to 126.
      const __m128i bytes = LoadBytes(text.data() + from + i);
      const __m128i high = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-1));
      const __m128i lead = _mm_and_si128(high, _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-128)));
      const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(63)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8(127)));
      masks.lead |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(lead))} << i;
      masks.high |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(bytes))} << i;
      masks.trail |=
          std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(high, ascii)))} << i;
    }
    return masks;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(text[from + i]);
    masks.lead |= std::uint64_t{IsGbkLeadByte(byte)} << i;
    masks.high |= std::uint64_t{byte >= 0x80} << i;
    masks.trail |= std::uint64_t{IsGbkTrailByte(byte)} << i;
  }
  return masks;
}

// The GBK characters that start in [from, to), where one starts at `from`.
struct TGbkStarts {
  std::size_t count = 0;
  std::size_t last = 0;     // where the last one starts
  bool endsInLead = false;  // the byte before `to` starts a character and is a lead byte
};

// Reads 64 bytes at a time, without a branch for each character: a lead byte and the byte after
// it are one character only when the lead byte starts one, which depends on every byte before.
// But in a run of bytes that can each be the second of a character begun by the byte before them
// ("pairable"), the byte before the run starts a character, so the run's bytes are seconds and
// starts by turns beginning with a second: its seconds lie an even distance from its first byte.
// The second bytes of characters among the block's bytes, given whether the byte before the
// block is a lead byte that starts a character.
inline std::uint64_t GbkSeconds(const TGbkByteMasks& masks, bool afterLead) {
  constexpr std::uint64_t kEvenBits = 0x5555555555555555;
  const std::uint64_t pairable = ((masks.lead << 1) | std::uint64_t{afterLead}) & masks.trail;
  const std::uint64_t runFirsts = pairable & ~(pairable << 1);
  // Adding a run's first bit carries through the whole run: the runs that begin at an odd bit.
  const std::uint64_t oddRuns = ((pairable + (runFirsts & ~kEvenBits)) ^ pairable) & pairable;
  return pairable & (kEvenBits ^ oddRuns);
}

inline std::uint64_t BlockBits(std::size_t size) {
  return size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
}

inline TGbkStarts FindGbkStarts(std::string_view text, std::size_t from, std::size_t to) {
  TGbkStarts starts;
  for (std::size_t block = from; block < to; block += 64) {
    const std::size_t size = std::min<std::size_t>(64, to - block);
    const TGbkByteMasks masks = GbkByteMasks(text, block, size);
    const std::uint64_t blockStarts = ~GbkSeconds(masks, starts.endsInLead) & BlockBits(size);
    starts.count += static_cast<std::size_t>(std::popcount(blockStarts));
    if (blockStarts != 0) {
      starts.last = block + static_cast<std::size_t>(63 - std::countl_zero(blockStarts));
    }
    starts.endsInLead = ((blockStarts & masks.lead) >> (size - 1) & 1) != 0;
  }
  return starts;
}

// Whether every byte of the text above 0x7F is one of a pair of GBK, read 64 bytes at a time as
// FindGbkStarts reads them: no character starts with 0x80 or 0xFF, or with a lead byte that no
// second byte follows.
inline bool IsPairedGbk(std::string_view text) {
  bool endsInLead = false;
  for (std::size_t block = 0; block < text.size(); block += 64) {
    const std::size_t size = std::min<std::size_t>(64, text.size() - block);
    const TGbkByteMasks masks = GbkByteMasks(text, block, size);
    if ((masks.high & BlockBits(size)) == 0 && !endsInLead) continue;
    const std::uint64_t seconds = GbkSeconds(masks, endsInLead);
    if (endsInLead && (seconds & 1) == 0) return false;
    const std::uint64_t starts = ~seconds & BlockBits(size);
    const std::uint64_t leadStarts = starts & masks.lead;
    if ((starts & masks.high & ~masks.lead) != 0) return false;
    if ((leadStarts & ~(seconds >> 1) & BlockBits(size - 1)) != 0) return false;
    endsInLead = (leadStarts >> (size - 1) & 1) != 0;
  }
  return !endsInLead;
}

}  // namespace idq::detail

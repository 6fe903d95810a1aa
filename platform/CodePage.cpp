#include "CodePage.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define IDQ_UTF8_AVX2 1
#endif

#include "detail/CodePageBackend.h"

namespace idq {
namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

#if defined(__SSE2__)
// The kinds of 64 bytes of UTF-8, as bit j for byte j.
struct TUtf8Kinds {
  std::uint64_t continuation = 0;  // 0x80 to 0xBF
  std::uint64_t lead2 = 0;         // 0xC2 to 0xDF
  std::uint64_t lead3 = 0;         // 0xE0 to 0xEF
  std::uint64_t lead4 = 0;         // 0xF0 to 0xF4
  std::uint64_t bad = 0;           // 0xC0, 0xC1, 0xF5 to 0xFF
  std::uint64_t e0 = 0, ed = 0, f0 = 0, f4 = 0;
  std::uint64_t from0xA0 = 0, from0x90 = 0;  // at least that
};

bool IsAsciiBlock(const char* at) {
  const auto load = [&](unsigned j) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + j));
  };
  const __m128i any =
      _mm_or_si128(_mm_or_si128(load(0), load(16)), _mm_or_si128(load(32), load(48)));
  return _mm_movemask_epi8(any) == 0;
}

TUtf8Kinds Utf8KindsOf(const char* at) {
  TUtf8Kinds kinds;
  // As signed bytes, with 0x80 flipped, unsigned order is signed order.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const auto at_least = [&](__m128i bytes, unsigned char value) {
    const __m128i bound = _mm_set1_epi8(static_cast<char>((value ^ 0x80) - 1));
    return _mm_cmpgt_epi8(bytes, bound);
  };
  const auto bits = [](__m128i mask, unsigned shift) {
    return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(mask))} << shift;
  };
  for (unsigned j = 0; j < 64; j += 16) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + j));
    const __m128i bytes = _mm_xor_si128(raw, flip);
    const __m128i c0 = at_least(bytes, 0xC0), c2 = at_least(bytes, 0xC2);
    const __m128i e0 = at_least(bytes, 0xE0), f0 = at_least(bytes, 0xF0);
    const __m128i f5 = at_least(bytes, 0xF5);
    kinds.continuation |= bits(_mm_andnot_si128(c0, raw), j);
    kinds.lead2 |= bits(_mm_andnot_si128(e0, c2), j);
    kinds.lead3 |= bits(_mm_andnot_si128(f0, e0), j);
    kinds.lead4 |= bits(_mm_andnot_si128(f5, f0), j);
    kinds.bad |= bits(_mm_or_si128(_mm_andnot_si128(c2, c0), f5), j);
    const auto equal = [&](unsigned char value) {
      return bits(_mm_cmpeq_epi8(raw, _mm_set1_epi8(static_cast<char>(value))), j);
    };
    kinds.e0 |= equal(0xE0);
    kinds.ed |= equal(0xED);
    kinds.f0 |= equal(0xF0);
    kinds.f4 |= equal(0xF4);
    kinds.from0xA0 |= bits(at_least(bytes, 0xA0), j);
    kinds.from0x90 |= bits(at_least(bytes, 0x90), j);
  }
  return kinds;
}
#endif

// Length of the UTF-8 sequence that starts the text, and whether it is well-formed. An
// ill-formed one is its maximal subpart: the longest start of a well-formed sequence, at least
// one byte, as the Unicode Standard (chapter 3, U+FFFD substitution) recommends.
std::size_t NextUtf8Sequence(std::string_view text, bool& wellFormed) {
  const auto lead = static_cast<unsigned char>(text[0]);
  wellFormed = true;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    wellFormed = false;
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size() || static_cast<unsigned char>(text[i]) < low ||
        static_cast<unsigned char>(text[i]) > high) {
      wellFormed = false;
      return i;
    }
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

#if defined(IDQ_UTF8_AVX2)
// Each byte is checked against the one before it by three lookups of 16 entries (the high and low
// nibble of the byte before, the high nibble of this one); a bit survives their AND only for the
// error it names. Bytes that must continue a sequence of three or four bytes two or three places
// on are checked apart.
namespace utf8_error {
constexpr unsigned char kTooShort = 1 << 0;   // a lead byte not followed by a continuation
constexpr unsigned char kTooLong = 1 << 1;    // a continuation after an ASCII byte
constexpr unsigned char kOverlong3 = 1 << 2;  // E0 80..9F
constexpr unsigned char kTooLarge = 1 << 3;   // F4 90..BF, F5..FF 90..BF
constexpr unsigned char kSurrogate = 1 << 4;  // ED A0..BF
constexpr unsigned char kOverlong2 = 1 << 5;  // C0, C1 and a continuation
constexpr unsigned char kOverlong4 = 1 << 6;  // F0 80..8F, and F5..FF 80..8F
constexpr unsigned char kTwoContinuations = 1 << 7;
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoContinuations;
}  // namespace utf8_error

__attribute__((target("avx2"))) __m256i Table16(const unsigned char (&entries)[16]) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
  return _mm256_broadcastsi128_si256(half);
}

__attribute__((target("avx2"))) __m256i HighNibbles(__m256i bytes) {
  return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Whether the whole blocks of 32 bytes in the text hold no error, a sequence cut by the last
// block's end aside; `checked` is how many bytes they are.
__attribute__((target("avx2"))) bool Utf8BlocksValidAvx2(std::string_view utf8,
                                                         std::size_t& checked) {
  using namespace utf8_error;
  static constexpr unsigned char kByte1High[16] = {kTooLong,
                                                   kTooLong,
                                                   kTooLong,
                                                   kTooLong,
                                                   kTooLong,
                                                   kTooLong,
                                                   kTooLong,
                                                   kTooLong,
                                                   kTwoContinuations,
                                                   kTwoContinuations,
                                                   kTwoContinuations,
                                                   kTwoContinuations,
                                                   kTooShort | kOverlong2,
                                                   kTooShort,
                                                   kTooShort | kOverlong3 | kSurrogate,
                                                   kTooShort | kTooLarge | kOverlong4};
  static constexpr unsigned char kByte1Low[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                                  kCarry | kOverlong2,
                                                  kCarry,
                                                  kCarry,
                                                  kCarry | kTooLarge,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4 | kSurrogate,
                                                  kCarry | kTooLarge | kOverlong4,
                                                  kCarry | kTooLarge | kOverlong4};
  constexpr unsigned char kContinuation8 =
      kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kOverlong4;
  constexpr unsigned char kContinuation9 =
      kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge;
  constexpr unsigned char kContinuationAB =
      kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge;
  static constexpr unsigned char kByte2High[16] = {
      kTooShort, kTooShort, kTooShort,      kTooShort,      kTooShort,       kTooShort,
      kTooShort, kTooShort, kContinuation8, kContinuation9, kContinuationAB, kContinuationAB,
      kTooShort, kTooShort, kTooShort,      kTooShort};
  const __m256i byte1High = Table16(kByte1High);
  const __m256i byte1Low = Table16(kByte1Low);
  const __m256i byte2High = Table16(kByte2High);
  const __m256i lowNibble = _mm256_set1_epi8(0x0F);
  // Above these, the last three bytes of a block start a sequence that goes on past it.
  const __m256i lastLeads =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                       static_cast<char>(0xDF), static_cast<char>(0xBF));
  __m256i previous = _mm256_setzero_si256();
  __m256i errors = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 32 <= utf8.size(); i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(utf8.data() + i));
    if (_mm256_movemask_epi8(bytes) == 0) {
      errors = _mm256_or_si256(errors, _mm256_subs_epu8(previous, lastLeads));
      previous = bytes;
      continue;
    }
    // The 16 bytes before each lane, so that byte j - n of the text lines up with byte j.
    const __m256i before = _mm256_permute2x128_si256(previous, bytes, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(bytes, before, 15);
    const __m256i prev2 = _mm256_alignr_epi8(bytes, before, 14);
    const __m256i prev3 = _mm256_alignr_epi8(bytes, before, 13);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(byte1High, HighNibbles(prev1)),
                         _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, lowNibble))),
        _mm256_shuffle_epi8(byte2High, HighNibbles(bytes)));
    // Bit 7 is set after E0..FF two places back or F0..FF three places back.
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(0xE0 - 0x80));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(0xF0 - 0x80));
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    errors = _mm256_or_si256(errors, _mm256_xor_si256(special, mustContinue));
    previous = bytes;
  }
  checked = i;
  return _mm256_testz_si256(errors, errors) != 0;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

std::u16string Utf8ToUtf16(std::string_view utf8, bool* hadInvalidUtf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    bool wellFormed = true;
    const std::size_t length = NextUtf8Sequence(utf8.substr(i), wellFormed);
    if (wellFormed) {
      i += length;
      continue;
    }
    backend::AppendUtf8AsUtf16(utf8.substr(runStart, i - runStart), out);
    out += kReplacementCharacter;
    if (hadInvalidUtf8 != nullptr) *hadInvalidUtf8 = true;
    i += length;
    runStart = i;
  }
  backend::AppendUtf8AsUtf16(utf8.substr(runStart), out);
  return out;
}

#if defined(__SSE2__)
// Whether the whole blocks of 64 bytes in the text hold no error; `checked` is how many bytes
// the rest, read a sequence at a time, starts after.
bool Utf8BlocksValidSse2(std::string_view utf8, std::size_t& checked) {
  // Whole blocks of 64 bytes at a time, by masks of the bytes' kinds (bit j for byte j): every
  // byte that a lead byte needs after it is a continuation byte, and no other byte is; a lead
  // byte whose second byte has a narrower range (E0, ED, F0, F4) has it.
  std::size_t i = 0;
  std::uint64_t needed = 0;  // continuation bytes that the last block's lead bytes need in this
  std::uint64_t narrow = 0;  // bytes of this block that must be below 0xA0 (after ED) or 0x90
  std::uint64_t wide = 0;    // bytes that must be 0xA0 or above (after E0) or 0x90 (after F0)
  std::uint64_t narrow90 = 0, wide90 = 0;
  for (; i + 64 <= utf8.size(); i += 64) {
    if (needed == 0 && IsAsciiBlock(utf8.data() + i)) continue;
    const TUtf8Kinds kinds = Utf8KindsOf(utf8.data() + i);
    const std::uint64_t leads = kinds.lead2 | kinds.lead3 | kinds.lead4;
    const std::uint64_t longer = kinds.lead3 | kinds.lead4;
    const std::uint64_t required = needed | leads << 1 | longer << 2 | kinds.lead4 << 3;
    const bool seconds = ((narrow | kinds.ed << 1) & kinds.from0xA0) == 0 &&
                         ((wide | kinds.e0 << 1) & ~kinds.from0xA0) == 0 &&
                         ((narrow90 | kinds.f4 << 1) & kinds.from0x90) == 0 &&
                         ((wide90 | kinds.f0 << 1) & ~kinds.from0x90) == 0;
    if (required != kinds.continuation || kinds.bad != 0 || !seconds) return false;
    needed = leads >> 63 | longer >> 62 | kinds.lead4 >> 61;
    narrow = kinds.ed >> 63;
    wide = kinds.e0 >> 63;
    narrow90 = kinds.f4 >> 63;
    wide90 = kinds.f0 >> 63;
  }
  // A sequence the last block began ends in the rest, whose start is read again.
  while (needed != 0 && i > 0 && (static_cast<unsigned char>(utf8[i - 1]) & 0xC0) == 0x80) --i;
  if (needed != 0 && i > 0) --i;
  checked = i;
  return true;
}
#endif

}  // namespace

namespace {
// Whether the text from `i` on is well-formed, read a sequence at a time.
bool RestIsValidUtf8(std::string_view utf8, std::size_t i) {
  while (i < utf8.size()) {
    bool wellFormed = true;
    i += NextUtf8Sequence(utf8.substr(i), wellFormed);
    if (!wellFormed) return false;
  }
  return true;
}
}  // namespace

bool IsValidUtf8Baseline(std::string_view utf8) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (!Utf8BlocksValidSse2(utf8, i)) return false;
#endif
  return RestIsValidUtf8(utf8, i);
}

bool IsValidUtf8(std::string_view utf8) {
#if defined(IDQ_UTF8_AVX2)
  if (HasAvx2()) {
    std::size_t i = 0;
    if (!Utf8BlocksValidAvx2(utf8, i)) return false;
    // The last sequence the blocks began is read again, with the rest.
    for (int back = 0;
         back < 3 && i > 0 && (static_cast<unsigned char>(utf8[i - 1]) & 0xC0) == 0x80; ++back) {
      --i;
    }
    if (i > 0 && static_cast<unsigned char>(utf8[i - 1]) >= 0xC0) --i;
    return RestIsValidUtf8(utf8, i);
  }
#endif
  return IsValidUtf8Baseline(utf8);
}

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  out.reserve(gbk.size());  // a GBK byte never gives more than one unit
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharacterLength(gbk, i);
    if (length == 2 || !IsGbkLeadByte(static_cast<unsigned char>(gbk[i]))) {
      i += length;
    } else {
      // The byte after a lone lead byte starts a character of its own.
      backend::AppendGbkAsUtf16(gbk.substr(runStart, i - runStart), out);
      out += kReplacementCharacter;
      runStart = ++i;
    }
  }
  backend::AppendGbkAsUtf16(gbk.substr(runStart), out);
  return out;
}

std::u16string GbkPrefixToUtf16(std::string_view gbk, std::size_t maxUnits) {
  // Every character of code page 936 takes one or two bytes and gives one unit, so the first
  // maxUnits units lie within the first 2 * maxUnits bytes; two more bytes keep a character that
  // starts inside them whole.
  std::string_view prefix = gbk.substr(0, 2 * maxUnits + 2);
  if (IsAscii(prefix)) {
    prefix = prefix.substr(0, maxUnits);
    return std::u16string(prefix.begin(), prefix.end());
  }
  std::u16string units = GbkToUtf16(prefix);
  if (units.size() > maxUnits) units.resize(maxUnits);
  return units;
}

std::string Utf16UnitToGbk(char16_t unit) {
  if (unit == 0) return {};
  if (unit < 0x80) return std::string(1, static_cast<char>(unit));
  return Utf16ToGbk(std::u16string_view(&unit, 1));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < utf16.size();) {
    if (!IsSurrogate(utf16[i])) {
      ++i;
      continue;
    }
    // A character outside the BMP is one character GBK cannot hold, and so is a lone surrogate.
    backend::AppendUtf16AsGbk(utf16.substr(runStart, i - runStart), out);
    out += '?';
    const bool pair =
        IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1]);
    i += pair ? 2 : 1;
    runStart = i;
  }
  backend::AppendUtf16AsGbk(utf16.substr(runStart), out);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8, bool* hadInvalidUtf8) {
  if (hadInvalidUtf8 != nullptr) *hadInvalidUtf8 = false;
  if (IsAscii(utf8)) return std::string(utf8);
  return Utf16ToGbk(Utf8ToUtf16(utf8, hadInvalidUtf8));
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Utf16ToUtf8(GbkToUtf16(gbk));
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8, nullptr); }

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < utf16.size();) {
    if (!IsSurrogate(utf16[i])) {
      ++i;
    } else if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      i += 2;
    } else {
      backend::AppendUtf16AsUtf8(utf16.substr(runStart, i - runStart), out);
      out += "\xEF\xBF\xBD";  // U+FFFD for a lone surrogate
      runStart = ++i;
    }
  }
  backend::AppendUtf16AsUtf8(utf16.substr(runStart), out);
  return out;
}

}  // namespace idq

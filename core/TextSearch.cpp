#include "TextSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace idq {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// A candidate for a group of keys: an offset with byte `first` there and byte `second`
// `distance` bytes further on. Every occurrence of a key that begins with those two bytes at
// those places is a candidate, so visiting candidates in order visits every occurrence in order.
struct TFilter {
  char first;
  char second;
  std::size_t distance;
};

std::size_t NextCandidatePortable(std::string_view text, std::size_t from, TFilter filter) {
  if (text.size() <= filter.distance) return npos;
  const std::size_t end = text.size() - filter.distance;
  while (from < end) {
    const void* hit = std::memchr(text.data() + from, filter.first, end - from);
    if (hit == nullptr) return npos;
    std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (text[pos + filter.distance] == filter.second) return pos;
    from = pos + 1;
  }
  return npos;
}

#if defined(__x86_64__)
// The vector loops read only whole blocks that end inside the text (the second load ends
// `distance` bytes later than the first); the last bytes are left to the portable loop.

std::size_t NextCandidateSse2(std::string_view text, std::size_t from, TFilter filter) {
  const char* data = text.data();
  const __m128i first = _mm_set1_epi8(filter.first);
  const __m128i second = _mm_set1_epi8(filter.second);
  for (; from + filter.distance + 16 <= text.size(); from += 16) {
    const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i atSecond =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + filter.distance));
    const __m128i both =
        _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atSecond, second));
    if (auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(both))) {
      return from + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return NextCandidatePortable(text, from, filter);
}

// The candidates among the 32 offsets from `at` on, one bit each.
__attribute__((target("avx2"))) std::uint32_t CandidatesAvx2(const char* at, std::size_t distance,
                                                             __m256i first, __m256i second) {
  const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i atSecond = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + distance));
  const __m256i both =
      _mm256_and_si256(_mm256_cmpeq_epi8(atFirst, first), _mm256_cmpeq_epi8(atSecond, second));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(both));
}

__attribute__((target("avx2"))) std::size_t NextCandidateAvx2(std::string_view text,
                                                              std::size_t from, TFilter filter) {
  const char* data = text.data();
  const __m256i first = _mm256_set1_epi8(filter.first);
  const __m256i second = _mm256_set1_epi8(filter.second);
  // Two blocks a round: most rounds find nothing, and one test serves both.
  for (; from + filter.distance + 64 <= text.size(); from += 64) {
    std::uint32_t low = CandidatesAvx2(data + from, filter.distance, first, second);
    std::uint32_t high = CandidatesAvx2(data + from + 32, filter.distance, first, second);
    if ((low | high) != 0) {
      std::uint64_t mask = (std::uint64_t{high} << 32) | low;
      return from + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return NextCandidateSse2(text, from, filter);
}

std::size_t NextCandidate(std::string_view text, std::size_t from, TFilter filter) {
  using TNextCandidate = std::size_t (*)(std::string_view, std::size_t, TFilter);
  static const TNextCandidate chosen = [] {
    __builtin_cpu_init();  // the choice may be made before the runtime's own start-up code ran
    return __builtin_cpu_supports("avx2") ? NextCandidateAvx2 : NextCandidateSse2;
  }();
  return chosen(text, from, filter);
}
#else
std::size_t NextCandidate(std::string_view text, std::size_t from, TFilter filter) {
  return NextCandidatePortable(text, from, filter);
}
#endif

using TKeySet = std::uint32_t;  // bit k stands for keys[k]
constexpr std::size_t MaxKeysPerPass = 32;

// The filter of a group of keys that share their first byte: that byte, and the last byte of
// the prefix that all of them share, which is the rarest pair the group offers cheaply.
TFilter FilterOf(std::span<const std::string_view> keys, TKeySet group) {
  std::string_view lead = keys[static_cast<std::size_t>(std::countr_zero(group))];
  std::size_t shared = lead.size();
  for (TKeySet rest = group; rest != 0; rest &= rest - 1) {
    std::string_view key = keys[static_cast<std::size_t>(std::countr_zero(rest))];
    shared = static_cast<std::size_t>(
        std::mismatch(lead.begin(), lead.begin() + std::min(shared, key.size()), key.begin())
            .first -
        lead.begin());
  }
  return TFilter{lead[0], lead[shared - 1], shared - 1};
}

// Keys that begin with the same byte are searched together; each group is one pass from offset
// 0. A candidate is checked against every key of the group still open; a key is settled at the
// first candidate where it matches, and the rest of the group goes on from the next offset with
// a filter drawn from the keys still open (their shared prefix can only grow).
void FindInOnePass(std::string_view text, std::span<const std::string_view> keys,
                   std::span<std::size_t> offsets) {
  TKeySet open = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!keys[k].empty()) open |= TKeySet{1} << k;
  }
  while (open != 0) {
    const char lead = keys[static_cast<std::size_t>(std::countr_zero(open))][0];
    TKeySet group = 0;
    for (TKeySet rest = open; rest != 0; rest &= rest - 1) {
      auto k = static_cast<std::size_t>(std::countr_zero(rest));
      if (keys[k][0] == lead) group |= TKeySet{1} << k;
    }
    open &= ~group;
    TFilter filter = FilterOf(keys, group);
    for (std::size_t from = 0; group != 0;) {
      std::size_t pos = NextCandidate(text, from, filter);
      if (pos == npos) break;
      TKeySet matched = 0;
      for (TKeySet rest = group; rest != 0; rest &= rest - 1) {
        auto k = static_cast<std::size_t>(std::countr_zero(rest));
        if (text.substr(pos, keys[k].size()) == keys[k]) {
          offsets[k] = pos;
          matched |= TKeySet{1} << k;
        }
      }
      if (matched != 0) {
        group &= ~matched;
        if (group != 0) filter = FilterOf(keys, group);
      }
      from = pos + 1;
    }
  }
}

}  // namespace

void FindFirstOccurrences(std::string_view text, std::span<const std::string_view> keys,
                          std::span<std::size_t> offsets) {
  if (offsets.size() != keys.size()) {
    throw std::invalid_argument("FindFirstOccurrences needs one offset per key");
  }
  std::fill(offsets.begin(), offsets.end(), npos);
  for (std::size_t start = 0; start < keys.size(); start += MaxKeysPerPass) {
    std::size_t count = std::min(MaxKeysPerPass, keys.size() - start);
    FindInOnePass(text, keys.subspan(start, count), offsets.subspan(start, count));
  }
}

}  // namespace idq

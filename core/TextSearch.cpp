#include "TextSearch.h"

#include <algorithm>
#include <array>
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

// A candidate for a group of keys is an offset at which each of four slots holds one of the
// bytes that the keys of the group hold there: a slot checks one of offsets 0 to 3 against one
// or two bytes. Every occurrence of every key of the group is a candidate, so visiting
// candidates in order visits every occurrence in order. Slots 0 and 1 hold one byte each and
// are checked first; a slot with nothing left to check repeats offset 0.
struct TFilter {
  std::array<char, 4> one{};    // the first byte allowed at each slot
  std::array<char, 4> other{};  // the second, or `one` again
  std::array<std::size_t, 4> offset{};
};

// The candidates of one stretch of the text, which starts at `base` and is `width` bytes long:
// bit b stands for offset base + b. An empty mask means that no candidate is left.
struct TCandidates {
  std::size_t base = 0;
  std::uint64_t mask = 0;
  std::size_t width = 0;
};

std::size_t FarthestOffset(const TFilter& filter) {
  return *std::max_element(filter.offset.begin(), filter.offset.end());
}

bool IsCandidate(std::string_view text, std::size_t pos, const TFilter& filter) {
  if (pos + FarthestOffset(filter) >= text.size()) return false;
  for (std::size_t slot = 0; slot < 4; ++slot) {
    char byte = text[pos + filter.offset[slot]];
    if (byte != filter.one[slot] && byte != filter.other[slot]) return false;
  }
  return true;
}

TCandidates NextCandidatesPortable(std::string_view text, std::size_t from, const TFilter& filter) {
  while (from < text.size()) {
    const void* hit = std::memchr(text.data() + from, filter.one[0], text.size() - from);
    if (hit == nullptr) return {};
    std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (IsCandidate(text, pos, filter)) return {pos, 1, 1};
    from = pos + 1;
  }
  return {};
}

#if defined(__x86_64__)
// The vector loops read only whole blocks that end inside the text (the loads of the later slots
// end up to three bytes later than the first); the last bytes are left to the portable loop.

TCandidates NextCandidatesSse2(std::string_view text, std::size_t from, const TFilter& filter) {
  auto slotMatches = [&](std::size_t at, std::size_t slot) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + filter.offset[slot]));
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(filter.one[slot])),
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(filter.other[slot])));
  };
  for (const std::size_t reach = FarthestOffset(filter); from + reach + 16 <= text.size();
       from += 16) {
    const __m128i all = _mm_and_si128(_mm_and_si128(slotMatches(from, 0), slotMatches(from, 1)),
                                      _mm_and_si128(slotMatches(from, 2), slotMatches(from, 3)));
    if (auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(all))) return {from, mask, 16};
  }
  return NextCandidatesPortable(text, from, filter);
}

// The filter's bytes, each repeated across a vector.
struct TVectorFilter {
  __m256i one[4];
  __m256i other[4];
};

// Whether the 32 bytes from `at + filter.offset[slot]` on are allowed at that slot, one byte
// each.
__attribute__((target("avx2"))) __m256i SlotMatchesAvx2(const char* at, const TFilter& filter,
                                                        const TVectorFilter& bytes,
                                                        std::size_t slot) {
  const __m256i loaded =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + filter.offset[slot]));
  return _mm256_or_si256(_mm256_cmpeq_epi8(loaded, bytes.one[slot]),
                         _mm256_cmpeq_epi8(loaded, bytes.other[slot]));
}

// The first two slots, one byte each, which rule out most offsets.
__attribute__((target("avx2"))) __m256i FirstSlotsAvx2(const char* at, const TFilter& filter,
                                                       const TVectorFilter& bytes) {
  const __m256i first =
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), bytes.one[0]);
  const __m256i second = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + filter.offset[1])), bytes.one[1]);
  return _mm256_and_si256(first, second);
}

// The 32 offsets from `at` on that pass slots 2 and 3 as well as the first two, whose result
// is `firstSlots`; one bit each.
__attribute__((target("avx2"))) std::uint64_t LastSlotsAvx2(const char* at, __m256i firstSlots,
                                                            const TFilter& filter,
                                                            const TVectorFilter& bytes) {
  const __m256i all =
      _mm256_and_si256(firstSlots, _mm256_and_si256(SlotMatchesAvx2(at, filter, bytes, 2),
                                                    SlotMatchesAvx2(at, filter, bytes, 3)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(all));
}

__attribute__((target("avx2"))) TCandidates NextCandidatesAvx2(std::string_view text,
                                                               std::size_t from,
                                                               const TFilter& filter) {
  const char* data = text.data();
  TVectorFilter bytes;
  for (std::size_t slot = 0; slot < 4; ++slot) {
    bytes.one[slot] = _mm256_set1_epi8(filter.one[slot]);
    bytes.other[slot] = _mm256_set1_epi8(filter.other[slot]);
  }
  const std::size_t reach = FarthestOffset(filter);
  // Rounds of 128 bytes on the first two slots; the few rounds that pass them are checked on
  // all four.
  for (; from + reach + 128 <= text.size(); from += 128) {
    const char* at = data + from;
    __m256i first[4];
    for (std::size_t block = 0; block < 4; ++block) {
      first[block] = FirstSlotsAvx2(at + 32 * block, filter, bytes);
    }
    const __m256i any =
        _mm256_or_si256(_mm256_or_si256(first[0], first[1]), _mm256_or_si256(first[2], first[3]));
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t low = LastSlotsAvx2(at, first[0], filter, bytes) |
                        LastSlotsAvx2(at + 32, first[1], filter, bytes) << 32;
    if (low != 0) return {from, low, 64};
    std::uint64_t high = LastSlotsAvx2(at + 64, first[2], filter, bytes) |
                         LastSlotsAvx2(at + 96, first[3], filter, bytes) << 32;
    if (high != 0) return {from + 64, high, 64};
  }
  return NextCandidatesSse2(text, from, filter);
}

// The first stretch at or after `from` that holds a candidate, on the widest vectors the
// processor has.
TCandidates NextCandidates(std::string_view text, std::size_t from, const TFilter& filter) {
  using TNextCandidates = TCandidates (*)(std::string_view, std::size_t, const TFilter&);
  static const TNextCandidates chosen = [] {
    __builtin_cpu_init();  // the choice may be made before the runtime's own start-up code ran
    return __builtin_cpu_supports("avx2") ? NextCandidatesAvx2 : NextCandidatesSse2;
  }();
  return chosen(text, from, filter);
}
#else
TCandidates NextCandidates(std::string_view text, std::size_t from, const TFilter& filter) {
  return NextCandidatesPortable(text, from, filter);
}
#endif

// Whether the key occurs at `pos`. Keys are a few bytes long: a plain loop beats a call to
// memcmp.
bool OccursAt(std::string_view text, std::size_t pos, std::string_view key) {
  if (key.size() > text.size() - pos) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (text[pos + i] != key[i]) return false;
  }
  return true;
}

using TKeySet = std::uint32_t;  // bit k stands for keys[k]
constexpr std::size_t MaxKeysPerPass = 32;

// The filter of a group of keys that share their first byte. Offset 0 goes first; next the
// farthest offset where all keys agree (a single byte needs one comparison, and in a run of code
// digits the later ones tell rows apart better); then up to two more offsets that the keys allow
// one or two bytes at.
TFilter FilterOf(std::span<const std::string_view> keys, TKeySet group) {
  std::string_view lead = keys[static_cast<std::size_t>(std::countr_zero(group))];
  TFilter filter;
  filter.one.fill(lead[0]);
  filter.other.fill(lead[0]);
  std::array<char, 4> one{};
  std::array<char, 4> other{};
  std::size_t reach = 1;
  for (; reach < one.size(); ++reach) {
    if (lead.size() <= reach) break;
    one[reach] = other[reach] = lead[reach];
    bool allowed = true;
    for (TKeySet rest = group; rest != 0 && allowed; rest &= rest - 1) {
      std::string_view key = keys[static_cast<std::size_t>(std::countr_zero(rest))];
      if (key.size() <= reach) {
        allowed = false;  // this key allows every byte from here on
      } else if (key[reach] != one[reach] && key[reach] != other[reach]) {
        if (other[reach] != one[reach]) allowed = false;  // a third byte
        other[reach] = key[reach];
      }
    }
    if (!allowed) break;
  }
  std::size_t slot = 1;
  for (std::size_t offset = reach - 1; offset >= 1; --offset) {
    if (one[offset] == other[offset]) {
      filter.offset[1] = offset;
      filter.one[1] = filter.other[1] = one[offset];
      break;
    }
  }
  for (std::size_t offset = 1; offset < reach && slot < 3; ++offset) {
    if (offset == filter.offset[1]) continue;
    ++slot;
    filter.offset[slot] = offset;
    filter.one[slot] = one[offset];
    filter.other[slot] = other[offset];
  }
  return filter;
}

// Keys that begin with the same byte are searched together; each group is one pass from offset
// 0. Candidates come in ascending order and include every occurrence of every key of the group,
// so the first candidate where a key occurs is its first occurrence. A key is settled there; the
// rest of the group goes on with a filter drawn from the keys still open: their shared prefix
// can only grow, so the candidates left over from the older filter are a superset of the new.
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
    TCandidates candidates = NextCandidates(text, 0, filter);
    while (group != 0 && candidates.mask != 0) {
      std::size_t pos =
          candidates.base + static_cast<std::size_t>(std::countr_zero(candidates.mask));
      TKeySet matched = 0;
      for (TKeySet rest = group; rest != 0; rest &= rest - 1) {
        auto k = static_cast<std::size_t>(std::countr_zero(rest));
        if (OccursAt(text, pos, keys[k])) {
          offsets[k] = pos;
          matched |= TKeySet{1} << k;
        }
      }
      if (matched != 0) {
        group &= ~matched;
        if (group != 0) filter = FilterOf(keys, group);
      }
      candidates.mask &= candidates.mask - 1;
      // Once the group is done, a search for the next candidates would only read on, often to
      // the end of the text.
      if (candidates.mask == 0 && group != 0) {
        candidates = NextCandidates(text, candidates.base + candidates.width, filter);
      }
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

#pragma once

// The first row that holds a key is a pure function of the rows and the key, and the keys of a
// query are short; so for a fixed table it can be worked out once, for every key that occurs in
// it, and a search becomes a lookup.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace idq {

// For every key of 1 to kMaxKeyBytes bytes that some row holds, the first row that holds it, in
// open-addressing hash tables of packed slots: one for keys of six digits, one for the others. A
// key that no row holds has no slot.
class TFirstRowIndex {
 public:
  // The region keys are at most six bytes long.
  static constexpr std::size_t kMaxKeyBytes = 6;
  // A slot keeps its row in 13 bits; a table with more rows gets no index.
  static constexpr std::size_t kMaxRows = 8192;

  // No index: every search scans the rows.
  TFirstRowIndex() = default;
  // Over slots made by MakeFirstRowSlots, which must outlive the index and every copy of it; no
  // slots give no index. Throws std::invalid_argument for slots laid out otherwise.
  explicit TFirstRowIndex(std::span<const std::uint64_t> slots);

  bool Empty() const { return otherSlots_.empty(); }

  // The first row that holds `key`, a key of 1 to kMaxKeyBytes bytes; none when no row holds it.
  // Inline, as the query's searches are lookups of a few instructions each.
  std::optional<std::size_t> FirstRow(std::string_view key) const {
    if (Empty() || key.empty() || key.size() > kMaxKeyBytes) return std::nullopt;
    const std::uint64_t packed = PackKey(key);
    return IsCodeKey(packed) ? FindIn(codeSlots_, codeShift_, packed)
                             : FindIn(otherSlots_, otherShift_, packed);
  }

  // A slot: the key's bytes in bits 0 to 47 (its first byte lowest), its length in bits 48 to 50,
  // the row in bits 51 to 63. No key is empty, so an empty slot is 0.
  static constexpr unsigned kLengthShift = 48;
  static constexpr unsigned kRowShift = 51;
  static constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kRowShift) - 1;

  // A key of 1 to kMaxKeyBytes bytes as its slot holds it.
  static std::uint64_t PackKey(std::string_view key) {
    std::uint64_t packed = std::uint64_t{key.size()} << kLengthShift;
    if (key.size() == kMaxKeyBytes) {
      // The usual key: a fixed count of bytes, which the compiler reads in one load.
      unsigned char bytes[kMaxKeyBytes];
      std::memcpy(bytes, key.data(), kMaxKeyBytes);
      for (std::size_t i = 0; i < kMaxKeyBytes; ++i) packed |= std::uint64_t{bytes[i]} << (8 * i);
      return packed;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
      packed |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
    }
    return packed;
  }

  // Six digits: the keys of almost every query. They have slots of their own, few enough to stay
  // in the processor's cache.
  static bool IsCodeKey(std::uint64_t packedKey) {
    if ((packedKey >> kLengthShift) != kMaxKeyBytes) return false;
    for (std::size_t i = 0; i < kMaxKeyBytes; ++i) {
      const auto byte = static_cast<unsigned char>(packedKey >> (8 * i));
      if (byte < '0' || byte > '9') return false;
    }
    return true;
  }

  // Fibonacci hashing: the top bits of the product, as many as the slots need. The generator of
  // the built-in table and the program must agree on it, so it uses nothing but 64-bit integers.
  static std::size_t SlotOf(std::uint64_t packedKey, unsigned hashShift) {
    return static_cast<std::size_t>((packedKey * 0x9E3779B97F4A7C15u) >> hashShift);
  }

 private:
  static std::optional<std::size_t> FindIn(std::span<const std::uint64_t> slots, unsigned hashShift,
                                           std::uint64_t packedKey) {
    const std::size_t mask = slots.size() - 1;
    // Linear probing; the slots are never full, and the bound keeps bad slots from looping.
    for (std::size_t i = SlotOf(packedKey, hashShift), probes = 0; probes < slots.size();
         i = (i + 1) & mask, ++probes) {
      const std::uint64_t slot = slots[i];
      if (slot == 0) return std::nullopt;
      if ((slot & kKeyMask) == packedKey) return static_cast<std::size_t>(slot >> kRowShift);
    }
    return std::nullopt;
  }

  std::span<const std::uint64_t> codeSlots_;   // of six-digit keys
  std::span<const std::uint64_t> otherSlots_;  // of every other key
  unsigned codeShift_ = 0;
  unsigned otherShift_ = 0;
};

// The slots of the index of the rows in `lines` (every row followed by '\n'); empty when they
// are more than TFirstRowIndex::kMaxRows.
std::vector<std::uint64_t> MakeFirstRowSlots(std::string_view lines);

}  // namespace idq

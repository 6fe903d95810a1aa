#include "FirstRowIndex.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace idq {
namespace {

// A slot: the key's bytes in bits 0 to 47 (its first byte lowest), its length in bits 48 to 50,
// the row in bits 51 to 63. No key is empty, so an empty slot is 0.
constexpr unsigned kLengthShift = 48;
constexpr unsigned kRowShift = 51;
constexpr std::uint64_t KeyMask = (std::uint64_t{1} << kRowShift) - 1;

static_assert(TFirstRowIndex::kMaxKeyBytes * 8 <= kLengthShift);
static_assert(TFirstRowIndex::kMaxKeyBytes < (1u << (kRowShift - kLengthShift)));
static_assert(TFirstRowIndex::kMaxRows == std::uint64_t{1} << (64 - kRowShift));

std::uint64_t PackKey(std::string_view key) {
  std::uint64_t packed = std::uint64_t{key.size()} << kLengthShift;
  for (std::size_t i = 0; i < key.size(); ++i) {
    packed |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
  }
  return packed;
}

// Six digits: the keys of almost every query. They have slots of their own, few enough to stay
// in the processor's cache.
bool IsCodeKey(std::uint64_t packedKey) {
  if ((packedKey >> kLengthShift) != TFirstRowIndex::kMaxKeyBytes) return false;
  for (std::size_t i = 0; i < TFirstRowIndex::kMaxKeyBytes; ++i) {
    const auto byte = static_cast<unsigned char>(packedKey >> (8 * i));
    if (byte < '0' || byte > '9') return false;
  }
  return true;
}

// Fibonacci hashing: the top bits of the product, as many as the slots need. The generator of
// the built-in table and the program must agree on it, so it uses nothing but 64-bit integers.
std::size_t SlotOf(std::uint64_t packedKey, unsigned hashShift) {
  return static_cast<std::size_t>((packedKey * 0x9E3779B97F4A7C15u) >> hashShift);
}

unsigned HashShift(std::size_t slotCount) {
  return 64 - static_cast<unsigned>(std::countr_zero(slotCount));
}

std::optional<std::size_t> FindIn(std::span<const std::uint64_t> slots, unsigned hashShift,
                                  std::uint64_t packedKey) {
  const std::size_t mask = slots.size() - 1;
  // Linear probing; the slots are never full, and the bound keeps bad slots from looping.
  for (std::size_t i = SlotOf(packedKey, hashShift), probes = 0; probes < slots.size();
       i = (i + 1) & mask, ++probes) {
    const std::uint64_t slot = slots[i];
    if (slot == 0) return std::nullopt;
    if ((slot & KeyMask) == packedKey) return static_cast<std::size_t>(slot >> kRowShift);
  }
  return std::nullopt;
}

// Open-addressing slots for the entries, a power of two of them with at least `perEntry` for
// each.
std::vector<std::uint64_t> HashSlots(std::span<const std::uint64_t> entries, std::size_t perEntry) {
  const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(16, entries.size() * perEntry));
  std::vector<std::uint64_t> slots(slotCount, 0);
  const unsigned hashShift = HashShift(slotCount);
  for (std::uint64_t entry : entries) {
    std::size_t i = SlotOf(entry & KeyMask, hashShift);
    while (slots[i] != 0) i = (i + 1) & (slotCount - 1);
    slots[i] = entry;
  }
  return slots;
}

}  // namespace

TFirstRowIndex::TFirstRowIndex(std::span<const std::uint64_t> slots) {
  if (slots.empty()) return;
  // The number of slots for code keys, then those slots, then the slots for every other key.
  const std::uint64_t codeSlots = slots[0];
  if (codeSlots >= slots.size() || !std::has_single_bit(codeSlots) ||
      !std::has_single_bit(slots.size() - 1 - codeSlots)) {
    throw std::invalid_argument("a first-row index needs two powers of two of slots");
  }
  codeSlots_ = slots.subspan(1, static_cast<std::size_t>(codeSlots));
  otherSlots_ = slots.subspan(1 + codeSlots_.size());
  codeShift_ = HashShift(codeSlots_.size());
  otherShift_ = HashShift(otherSlots_.size());
}

std::optional<std::size_t> TFirstRowIndex::FirstRow(std::string_view key) const {
  if (Empty() || key.empty() || key.size() > kMaxKeyBytes) return std::nullopt;
  const std::uint64_t packed = PackKey(key);
  return IsCodeKey(packed) ? FindIn(codeSlots_, codeShift_, packed)
                           : FindIn(otherSlots_, otherShift_, packed);
}

std::vector<std::uint64_t> MakeFirstRowSlots(std::string_view lines) {
  // Every key that starts at every byte of every row, with its row; rows come in order, so after
  // a stable sort by key the first of each key holds its first row.
  std::vector<std::uint64_t> found;
  std::uint64_t row = 0;
  for (std::size_t start = 0; start < lines.size(); ++start) {
    if (lines[start] == '\n') {
      ++row;
      continue;
    }
    if (row >= TFirstRowIndex::kMaxRows) return {};
    std::string_view rest = lines.substr(start, TFirstRowIndex::kMaxKeyBytes);
    rest = rest.substr(0, rest.find('\n'));
    for (std::size_t length = 1; length <= rest.size(); ++length) {
      found.push_back(PackKey(rest.substr(0, length)) | row << kRowShift);
    }
  }
  auto byKey = [](std::uint64_t a, std::uint64_t b) { return (a & KeyMask) < (b & KeyMask); };
  std::stable_sort(found.begin(), found.end(), byKey);
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](std::uint64_t a, std::uint64_t b) { return (a & KeyMask) == (b & KeyMask); }),
      found.end());
  const auto firstOther = std::stable_partition(
      found.begin(), found.end(), [](std::uint64_t entry) { return IsCodeKey(entry & KeyMask); });

  // Two slots per code key and three per other keep the probes short.
  const std::span<const std::uint64_t> keys(found);
  const auto codeKeyCount = static_cast<std::size_t>(firstOther - found.begin());
  const std::vector<std::uint64_t> codeSlots = HashSlots(keys.first(codeKeyCount), 2);
  const std::vector<std::uint64_t> otherSlots = HashSlots(keys.subspan(codeKeyCount), 3);
  std::vector<std::uint64_t> slots = {codeSlots.size()};
  slots.insert(slots.end(), codeSlots.begin(), codeSlots.end());
  slots.insert(slots.end(), otherSlots.begin(), otherSlots.end());
  return slots;
}

}  // namespace idq

#include "FirstRowIndex.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace idq {
namespace {

constexpr unsigned kLengthShift = TFirstRowIndex::kLengthShift;
constexpr unsigned kRowShift = TFirstRowIndex::kRowShift;
constexpr std::uint64_t KeyMask = TFirstRowIndex::kKeyMask;

static_assert(TFirstRowIndex::kMaxKeyBytes * 8 <= kLengthShift);
static_assert(TFirstRowIndex::kMaxKeyBytes < (1u << (kRowShift - kLengthShift)));
static_assert(TFirstRowIndex::kMaxRows == std::uint64_t{1} << (64 - kRowShift));

unsigned HashShift(std::size_t slotCount) {
  return 64 - static_cast<unsigned>(std::countr_zero(slotCount));
}

// Open-addressing slots for the entries, a power of two of them with at least `perEntry` for
// each.
std::vector<std::uint64_t> HashSlots(std::span<const std::uint64_t> entries, std::size_t perEntry) {
  const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(16, entries.size() * perEntry));
  std::vector<std::uint64_t> slots(slotCount, 0);
  const unsigned hashShift = HashShift(slotCount);
  for (std::uint64_t entry : entries) {
    std::size_t i = TFirstRowIndex::SlotOf(entry & KeyMask, hashShift);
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
      found.push_back(TFirstRowIndex::PackKey(rest.substr(0, length)) | row << kRowShift);
    }
  }
  auto byKey = [](std::uint64_t a, std::uint64_t b) { return (a & KeyMask) < (b & KeyMask); };
  std::stable_sort(found.begin(), found.end(), byKey);
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](std::uint64_t a, std::uint64_t b) { return (a & KeyMask) == (b & KeyMask); }),
      found.end());
  const auto firstOther = std::stable_partition(
      found.begin(), found.end(),
      [](std::uint64_t entry) { return TFirstRowIndex::IsCodeKey(entry & KeyMask); });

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

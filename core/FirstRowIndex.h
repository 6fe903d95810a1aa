#pragma once

// The first row that holds a key is a pure function of the rows and the key, and the keys of a
// query are short; so for a fixed table it can be worked out once, for every key that occurs in
// it, and a search becomes a lookup.

#include <cstddef>
#include <cstdint>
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
  std::optional<std::size_t> FirstRow(std::string_view key) const;

 private:
  std::span<const std::uint64_t> codeSlots_;   // of six-digit keys
  std::span<const std::uint64_t> otherSlots_;  // of every other key
  unsigned codeShift_ = 0;
  unsigned otherShift_ = 0;
};

// The slots of the index of the rows in `lines` (every row followed by '\n'); empty when they
// are more than TFirstRowIndex::kMaxRows.
std::vector<std::uint64_t> MakeFirstRowSlots(std::string_view lines);

}  // namespace idq

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace idq {

// The ordered, read-only rows of a division code table, numbered from 0; each row is a GBK
// string without line terminator. The rows are kept in one buffer, each followed by '\n', so a
// search can scan them in a single pass.
class TDivisionTable {
 public:
  TDivisionTable() = default;
  // Throws std::invalid_argument for a row that holds a line break.
  explicit TDivisionTable(std::span<const std::string> rows);
  explicit TDivisionTable(std::span<const std::string_view> rows);
  TDivisionTable(std::initializer_list<std::string_view> rows);

  // Rows separated by '\n'; a final '\n' ends the last row rather than starting an empty one.
  static TDivisionTable FromLines(std::string_view lines);

  std::size_t RowCount() const { return rowStarts_.empty() ? 0 : rowStarts_.size() - 1; }
  std::string_view Row(std::size_t index) const;

  // Every row followed by '\n', in order.
  std::string_view Text() const { return text_; }
  // The row that holds byte `offset` of Text().
  std::size_t RowAtOffset(std::size_t offset) const;

 private:
  void AppendRow(std::string_view row);

  std::string text_;
  std::vector<std::uint32_t> rowStarts_;  // RowCount() + 1 entries, the last is text_.size()
};

}  // namespace idq

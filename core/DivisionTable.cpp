#include "DivisionTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace idq {

TDivisionTable::TDivisionTable(std::span<const std::string> rows) {
  for (const std::string& row : rows) AppendRow(row);
}

TDivisionTable::TDivisionTable(std::span<const std::string_view> rows) {
  for (std::string_view row : rows) AppendRow(row);
}

TDivisionTable::TDivisionTable(std::initializer_list<std::string_view> rows)
    : TDivisionTable(std::span<const std::string_view>(rows.begin(), rows.size())) {}

TDivisionTable TDivisionTable::FromLines(std::string_view lines) {
  TDivisionTable table;
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    if (end == std::string_view::npos) end = lines.size();
    table.AppendRow(lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  return table;
}

void TDivisionTable::AppendRow(std::string_view row) {
  if (row.find('\n') != std::string_view::npos) {
    throw std::invalid_argument("a division table row cannot hold a line break");
  }
  if (text_.size() + row.size() + 1 > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("division table too large");
  }
  if (rowStarts_.empty()) rowStarts_.push_back(0);
  text_.append(row);
  text_.push_back('\n');
  rowStarts_.push_back(static_cast<std::uint32_t>(text_.size()));
}

std::string_view TDivisionTable::Row(std::size_t index) const {
  std::size_t start = rowStarts_.at(index);
  std::size_t end = rowStarts_.at(index + 1) - 1;
  return std::string_view(text_).substr(start, end - start);
}

std::size_t TDivisionTable::RowAtOffset(std::size_t offset) const {
  auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), offset);
  return static_cast<std::size_t>(after - rowStarts_.begin()) - 1;
}

}  // namespace idq

/*
 * Rows are flattened into one text with a parallel list of line-feed offsets, and lookups by row
 * number or byte offset work from that list. The building paths fill a fresh storage through
 * AppendRow and then hand it to Own, which points the table's views into it. A view skips both and
 * keeps the caller's memory. Since storage is constant once owned, copies can share it.
 */
#include "DivisionTable.h"

#include <algorithm>
#include <stdexcept>

namespace idq {
TDivisionTable::TDivisionTable(std::span<const std::string> rows) {
  auto storage = std::make_shared<TStorage>();
  for (const std::string& row : rows) AppendRow(*storage, row);
  Own(std::move(storage));
}

TDivisionTable::TDivisionTable(std::span<const std::string_view> rows) {
  auto storage = std::make_shared<TStorage>();
  for (std::string_view row : rows) AppendRow(*storage, row);
  Own(std::move(storage));
}

TDivisionTable::TDivisionTable(std::initializer_list<std::string_view> rows)
    : TDivisionTable(std::span<const std::string_view>(rows.begin(), rows.size())) {}

TDivisionTable TDivisionTable::FromLines(std::string_view lines) {
  auto storage = std::make_shared<TStorage>();
  // Exactly the room the rows take: a built-in table lives as long as the program.
  storage->text.reserve(lines.size() + 1);
  // One more than the line feeds, for a last row without one; AppendRow supplies the missing line
  // feed.
  storage->lineEnds.reserve(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) +
                            1);
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    if (end == std::string_view::npos) end = lines.size();
    AppendRow(*storage, lines.substr(0, end));
    // The bound matters when the last row has no line feed: end + 1 would then pass the end of the
    // text.
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  TDivisionTable table;
  table.Own(std::move(storage));
  return table;
}

TDivisionTable TDivisionTable::View(std::string_view lines, std::span<const std::size_t> lineEnds,
                                    TFirstRowIndex firstRows) {
  // For "ab\nc\n" the ends are 2 and 4, and 4 + 1 is the size, 5. No ends go only with an empty
  // text.
  if (lineEnds.empty() ? !lines.empty() : lineEnds.back() + 1 != lines.size()) {
    throw std::invalid_argument("the line ends of a division table do not match its text");
  }
  TDivisionTable table;
  table.text_ = lines;
  table.lineEnds_ = lineEnds;
  table.firstRows_ = firstRows;
  return table;
}

TDivisionTable TDivisionTable::WithFirstRowIndex() const {
  auto storage = std::make_shared<TStorage>();
  storage->text = text_;
  storage->lineEnds.assign(lineEnds_.begin(), lineEnds_.end());
  storage->firstRowSlots = MakeFirstRowSlots(text_);
  TDivisionTable table;
  table.Own(std::move(storage));
  return table;
}

TDivisionTable TDivisionTable::WithFirstRowIndex(TFirstRowIndex firstRows) const {
  // The copy shares the storage or viewed memory, so no row text is duplicated.
  TDivisionTable table = *this;
  table.firstRows_ = firstRows;
  return table;
}

void TDivisionTable::AppendRow(TStorage& storage, std::string_view row) {
  if (row.find('\n') != std::string_view::npos) {
    throw std::invalid_argument("a division table row cannot hold a line break");
  }
  storage.text.append(row);
  storage.lineEnds.push_back(storage.text.size());
  storage.text.push_back('\n');
}

// The views are taken from the shared storage, not from a local, so they stay valid when the table
// is copied or moved.
void TDivisionTable::Own(std::shared_ptr<const TStorage> storage) {
  storage_ = std::move(storage);
  text_ = storage_->text;
  lineEnds_ = storage_->lineEnds;
  firstRows_ = TFirstRowIndex(storage_->firstRowSlots);
}

std::string_view TDivisionTable::Row(std::size_t index) const {
  if (index >= lineEnds_.size()) throw std::out_of_range("no such division table row");
  // With ends 2 and 4, row 1 starts at 3 and is one byte long.
  const std::size_t start = index == 0 ? 0 : lineEnds_[index - 1] + 1;
  return text_.substr(start, lineEnds_[index] - start);
}

// A line feed belongs to the row it ends; an offset past the last one gives RowCount().
std::size_t TDivisionTable::RowAtOffset(std::size_t offset) const {
  // The row ends at the first line feed at or after the offset.
  return static_cast<std::size_t>(std::lower_bound(lineEnds_.begin(), lineEnds_.end(), offset) -
                                  lineEnds_.begin());
}

}  // namespace idq

/*
 * Checks that a division table gives back the rows it was built from, whether it owns them or
 * reads a caller's text through a list of row ends, and that a value derived from its rows is
 * shared with its copies. Contents are compared as plain lists of strings, so a blank row counts
 * as a row and keeps its index.
 */
#include <core/DivisionTable.h>
#include <core/RegionLookup.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace idq {
namespace {

std::vector<std::string> RowsOf(const TDivisionTable& table) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < table.RowCount(); ++i) rows.emplace_back(table.Row(i));
  return rows;
}

TEST(DivisionTable, OwnedRowsOutliveWhatTheyWereMadeFrom) {
  TDivisionTable copy;
  {
    std::string lines = "110000 a\n\n110101 b";
    const TDivisionTable table = TDivisionTable::FromLines(lines);
    // Spoiling the source text, and then leaving the scope that holds the first table, shows that
    // the copy leans on neither.
    lines.assign(lines.size(), 'x');
    copy = table;
  }
  EXPECT_EQ(RowsOf(copy), (std::vector<std::string>{"110000 a", "", "110101 b"}));
  EXPECT_EQ(copy.Text(), "110000 a\n\n110101 b\n");
  EXPECT_EQ(RowsOf(TDivisionTable::FromLines("a\n")), std::vector<std::string>{"a"});
  EXPECT_THROW(TDivisionTable({"a\nb"}), std::invalid_argument);
  EXPECT_THROW(copy.Row(3), std::out_of_range);
}

TEST(DivisionTable, AViewReadsTheLinesItIsGiven) {
  const std::string lines = "110000 a\n\n110101 b\n";
  // Each end is the offset of a row's line break: "110000 a" fills bytes 0 to 7, so its break is
  // at 8, the blank row's at 9 and the last at 18.
  const std::vector<std::size_t> ends = {8, 9, 18};
  const TDivisionTable view = TDivisionTable::View(lines, ends);
  EXPECT_EQ(RowsOf(view), (std::vector<std::string>{"110000 a", "", "110101 b"}));
  EXPECT_EQ(FindFirstRowContaining(view, "0101"), 2u);
  EXPECT_EQ(FindFirstRowContaining(view.WithFirstRowIndex(), "0101"), 2u);
  EXPECT_EQ(TDivisionTable::View("", {}).RowCount(), 0u);
  // The ends must account for the whole text: stopping at 9 leaves "110101 b" outside any row, and
  // no ends at all suit only an empty text.
  EXPECT_THROW(TDivisionTable::View(lines, std::vector<std::size_t>{8, 9}), std::invalid_argument);
  EXPECT_THROW(TDivisionTable::View(lines, {}), std::invalid_argument);
}

// Made once for a table and its copies, whatever asks first; a table of other rows makes its own.
TEST(DivisionTable, DerivesAValueOnceForItsCopies) {
  const TDivisionTable table = TDivisionTable::FromLines("110000 a\n110101 b\n");
  int made = 0;
  const auto rowCount = [&](const TDivisionTable& rows) {
    ++made;
    return rows.RowCount();
  };
  const TDivisionTable copy = table;
  EXPECT_EQ(table.Derived<std::size_t>(rowCount), 2u);
  EXPECT_EQ(&copy.Derived<std::size_t>(rowCount), &table.Derived<std::size_t>(rowCount));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(TDivisionTable::FromLines("a\n").Derived<std::size_t>(rowCount), 1u);
  EXPECT_EQ(table.WithFirstRowIndex().Derived<std::size_t>(rowCount), 2u);
  // One call for the table and its copy, one for the table of a single row, and one for the
  // indexed table, which does not share the value although its rows are equal.
  EXPECT_EQ(made, 3);
  // The table already holds a std::size_t for this value, so asking for an int is refused before
  // any conversion.
  EXPECT_THROW(table.Derived<int>([](const TDivisionTable&) { return 0; }), std::logic_error);
}

}  // namespace
}  // namespace idq

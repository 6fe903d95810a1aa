#pragma once

// The plain search that the program's own must agree with, and the query over it.

#include <core/DivisionTable.h>
#include <core/Query.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace idq::test {

// Each row in turn from row 0, as the lookup is defined.
inline std::optional<std::size_t> FindRowByRow(const TDivisionTable& table, std::string_view key) {
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    if (table.Row(i).find(key) != std::string_view::npos) return i;
  }
  return std::nullopt;
}

// What QueryIdNumber must give: the same query with every place row found row by row.
inline TQueryResult ReferenceQuery(std::string_view inputText, const TDivisionTable& table) {
  return QueryIdNumber(inputText, table, FindRowByRow);
}

}  // namespace idq::test

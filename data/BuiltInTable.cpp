/*
 * Joins the embedded chunks into one division table on the first call; later calls return that
 * same object.
 */
#include "BuiltInTable.h"

#include <string>
#include <string_view>

#include "EmbeddedTable.h"

namespace idq {

const TDivisionTable& BuiltInDivisionTable() {
  static const TDivisionTable table = [] {
    std::string lines;
    for (std::string_view chunk : embedded::DivisionTableGbkChunks()) lines += chunk;
    // The slots were computed from this exact text, so rows and index must change together.
    return TDivisionTable::FromLines(lines).WithFirstRowIndex(
        TFirstRowIndex(embedded::DivisionTableFirstRowSlots()));
  }();
  return table;
}

}  // namespace idq

/*
 * Writes the division table as its stored text for GBK, otherwise converted to UTF-8 row by row
 * and written in one piece.
 */
#include "TableDump.h"

#include <platform/CodePage.h>

#include <string>

#include "Output.h"

namespace idq {

void WriteTable(const TDivisionTable& table, TEncoding encoding, std::ostream& out) {
  if (encoding == TEncoding::Gbk) {
    WriteAndFlush(out, table.Text());
    return;
  }
  std::string text;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    text += GbkToUtf8(table.Row(row));
    text += '\n';
  }
  WriteAndFlush(out, text);
}

}  // namespace idq

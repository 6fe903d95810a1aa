#pragma once

#include <core/DivisionTable.h>

#include <iosfwd>

#include "Formats.h"

namespace idq {

// Writes the built-in division table, one row per line, in `encoding`.
void WriteTable(const TDivisionTable& table, TEncoding encoding, std::ostream& out);

}  // namespace idq

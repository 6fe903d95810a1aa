#pragma once

#include <core/DivisionTable.h>

namespace idq {

// The program's own division code table: 4,622 GBK rows, built into the binary.
const TDivisionTable& BuiltInDivisionTable();

}  // namespace idq

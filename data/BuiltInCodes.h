#pragma once

#include <core/CodeHistory.h>

namespace idq {

// The GBK division codes of every revision of GB/T 2260 that division_codes.tsv holds, built
// into the binary.
const TCodeHistory& BuiltInCodeHistory();

}  // namespace idq

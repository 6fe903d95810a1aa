#pragma once

#include <core/DivisionTable.h>

#include <iosfwd>
#include <span>
#include <string>

#include "System.h"

namespace idq {

inline constexpr int kExitClean = 0;  // every line answered cleanly
// Every line answered, but some were reported: not valid UTF-8, or a record without the column.
inline constexpr int kExitInputProblem = 1;
inline constexpr int kExitFailure = 2;  // a usage error, an unreadable file or a failed write

// Runs idquery-cli on `args` (the arguments after the program name): answers every line or
// record of the named files, or of `standardInput` for none or "-", on `out`, with messages on
// `err`; returns the exit status. Once interrupted (see CatchInterrupts) it stops after the
// chunk being written, with every line out whole.
int RunCli(std::span<const std::string> args, TByteSource& standardInput, std::ostream& out,
           std::ostream& err, const TDivisionTable& table);

}  // namespace idq

#pragma once

#include <DivisionTable.h>

#include <iosfwd>
#include <span>
#include <string>

namespace idq {

inline constexpr int kExitClean = 0;            // every line answered cleanly
inline constexpr int kExitEncodingProblem = 1;  // every line answered, some not valid UTF-8
inline constexpr int kExitFailure = 2;  // a usage error, an unreadable file or a failed write

// Runs idquery-cli on `args` (the arguments after the program name): answers every line of the
// named files, or of `in` for none or "-", on `out`, with messages on `err`; returns the exit
// status.
int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err, const TDivisionTable& table);

}  // namespace idq

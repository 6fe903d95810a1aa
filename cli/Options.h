#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "Settings.h"

namespace idq {

// Parses the options of idquery-cli into `settings`; returns the exit status when the run ends
// here (help, version, a usage error).
std::optional<int> ParseSettings(std::span<const std::string> args, TSettings& settings,
                                 std::ostream& out, std::ostream& err);

}  // namespace idq

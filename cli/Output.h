#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string_view>

namespace idq {

// A failure that ends the run with status 2 after its message.
struct TFatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes `text` to standard output and flushes it; throws TFatalError naming the cause of a
// failed write.
void WriteAndFlush(std::ostream& out, std::string_view text);

// Writes `text` to standard output; throws TFatalError naming the cause of a failed write.
void WriteOutput(std::ostream& out, std::string_view text);

}  // namespace idq

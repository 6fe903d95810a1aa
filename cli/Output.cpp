/*
 * Writes text to a stream and turns a failed write into a TFatalError, whose message adds the
 * system's error text when errno was set.
 */
#include "Output.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace idq {
namespace {

// Read right after the failed write, errno holds its cause.
TFatalError WriteError() {
  std::string message = "cannot write to standard output";
  if (errno != 0) message += std::string(": ") + std::strerror(errno);
  return TFatalError(message);
}

}  // namespace

void WriteOutput(std::ostream& out, std::string_view text) {
  // Cleared first, so that an error left by an earlier call is not named as the cause.
  errno = 0;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw WriteError();
}

void WriteAndFlush(std::ostream& out, std::string_view text) {
  WriteOutput(out, text);
  errno = 0;
  out.flush();
  if (!out) throw WriteError();
}

}  // namespace idq

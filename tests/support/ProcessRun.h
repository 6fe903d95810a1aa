#pragma once

// Starts a real program, as a user's shell would, and waits for it.

#include <string>
#include <vector>

namespace idq::test {

struct TProcessRun {
  int status;  // the exit status; 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs `program` with `args`, the file `stdinPath` as its standard input and its standard output
// and error in the files `stdoutPath` and `stderrPath`; `out` and `err` stay empty.
TProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdinPath, const std::string& stdoutPath,
                       const std::string& stderrPath);

}  // namespace idq::test

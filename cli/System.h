#pragma once

// What the batch tool asks of the system it runs on: its input files and standard input, as the
// system names and reads them, and whether more input is waiting. One backend per system.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Formats.h"

namespace idq {

// A source of input bytes: a file, or standard input.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Reads up to `size` bytes; 0 at the end of the input. Throws TReadError, or TInterrupted
  // when an interrupt comes while it waits.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // True when a Read would return at once (input is waiting, or its end), waiting up to
  // `milliseconds` for that; false while a terminal, or a pipe or socket whose writer pauses,
  // has nothing to give. A disk file or a text in memory never waits.
  virtual bool AwaitInput(int /*milliseconds*/) { return true; }
  // A console gives characters, not bytes: they are read as bytes of `encoding`, the run's
  // input encoding. Any other source gives its bytes as they are.
  virtual void SetTextEncoding(TEncoding /*encoding*/) {}
};

// An input that cannot be opened, with its cause as the system words it; the run goes on with
// the next input.
struct TOpenError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A read failure of one input, with its cause; the run goes on with the next input.
struct TReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An input that is not read: its header names no column as asked, or it is in a form that is not
// read (UTF-32; UTF-16 where lines are answered); the run goes on with the next input.
struct TInputRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The run was interrupted (see CatchInterrupts): it stops after the chunk being written.
struct TInterrupted {};

// From here on an interrupt (SIGINT or SIGTERM; a console's Ctrl+C or Ctrl+Break) only marks
// the run as interrupted: it stops after the chunk it is writing, so that every line out is
// whole, and a read that waits for input gives up (TInterrupted).
void CatchInterrupts();

// True once an interrupt has come.
bool Interrupted();

// Ends the process as the interrupt would have ended it; the output must be flushed before.
[[noreturn]] void EndAsInterrupted();

// Opens the file `name` (UTF-8 on Windows, bytes elsewhere) for reading. A folder is reported as
// "Is a directory" (by TReadError) on every system. Throws TOpenError or TReadError.
std::unique_ptr<TByteSource> OpenInputFile(const std::string& name);

// The inputs that the FILE argument `argument` names. Shells on POSIX systems expand wildcards
// themselves: there it is the argument. On Windows, where each program expands its own, a name
// whose last part holds * or ? names every file (not folder) it matches, in order of name; when
// none does it names itself, which OpenInputFile reports as matching no file.
std::vector<std::string> ExpandFileArgument(const std::string& argument);

// Opens (or empties) the file at `path` to write bytes to; null when it cannot, with errno set.
std::FILE* OpenFileToWrite(const std::filesystem::path& path);

// Writes what the C library holds of `file` and has the system put it on its disk before it
// returns (fsync; _commit on Windows); false when that fails, with errno set.
bool SyncToDisk(std::FILE* file);

// Puts the file `temporary` in the place of `target` in one step, replacing it (rename;
// MoveFileEx on Windows, whose rename will not replace); false when that fails, with its cause.
bool MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                   std::string& cause);

// The standard input of this process, read as bytes (no line-end translation on any system);
// at a Windows console, the characters typed, in the encoding that SetTextEncoding gives.
std::unique_ptr<TByteSource> OpenStandardInput();

}  // namespace idq

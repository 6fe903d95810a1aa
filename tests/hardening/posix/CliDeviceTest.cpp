// idquery-cli on what only a POSIX system offers: a file its owner may not read, and a device
// that is always full.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CliProcess.h"

namespace idq {
namespace {

using test::RunBinary;
using test::TScratchFiles;
using test::WriteFile;

TEST(CliProcess, ReportsAFileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  TScratchFiles scratch;
  const std::string locked = scratch.Path("locked.txt");
  WriteFile(locked, "110101209901010017\n");
  std::filesystem::permissions(test::PathOf(locked), std::filesystem::perms::none);
  test::TCliRun run = RunBinary({locked}, "");
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err, "idquery-cli: cannot open " + locked + ": Permission denied\n");
}

TEST(CliProcess, FailsWithAMessageWhenStandardOutputIsFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string input;
  for (int i = 0; i < 100'000; ++i) input += "110101209901010017\n";
  for (const char* format : {"tsv", "json"}) {
    SCOPED_TRACE(format);
    test::TCliRun run = RunBinary({"--format", format}, input, "/dev/full");
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err, "idquery-cli: cannot write to standard output: No space left on device\n");
  }
  // Even one short line, which fits every buffer, must not be lost silently at exit.
  EXPECT_EQ(RunBinary({}, "1\n", "/dev/full").status, kExitFailure);
}

}  // namespace
}  // namespace idq

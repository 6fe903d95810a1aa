// idquery-cli on what only a POSIX system offers: a file its owner may not read, a device that
// is always full, and a limit on its memory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

TEST(CliProcess, AnswersEveryLineOnTheThreadsAMemoryLimitLeaves) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  // 100 MB of address space leaves room for a few of the 64 threads' stacks; a hang ends with
  // the timeout's status.
  TScratchFiles scratch;
  const std::string in = scratch.Path("in"), out = scratch.Path("out"), err = scratch.Path("err");
  std::string input;
  for (int i = 0; i < 20'000; ++i) input += "110101209901010017\n";
  WriteFile(in, input);
  const test::TProcessRun run = test::RunProcess(
      "/usr/bin/timeout",
      {"60", "/usr/bin/prlimit", "--as=104857600", IDQUERY_CLI_BINARY, "--jobs", "64"}, in, out,
      err);
  EXPECT_EQ(run.status, kExitClean) << test::ReadFile(err);
  const std::string output = test::ReadFile(out);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 20'000);
  EXPECT_TRUE(output.ends_with("(市辖区)东城区\n"));
  EXPECT_NE(test::ReadFile(err).find(" of 64 threads started ("), std::string::npos);
}

}  // namespace
}  // namespace idq

// idquery-cli.exe takes its arguments as a Windows program must: cmd.exe leaves wildcards to the
// program, so a FILE pattern names every file it matches, and "/?" asks for the help.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"

namespace idq {
namespace {

using test::Lines;
using test::PathOf;
using test::RunBinary;
using test::TScratchFiles;
using test::WriteFile;

TEST(CliProcess, ReadsEveryFileAPatternMatchesInOrderOfName) {
  TScratchFiles scratch;
  const std::string prefix = scratch.Path("");  // every file of this test starts so
  WriteFile(scratch.Path("b.txt"), "110101199001010011\n");
  WriteFile(scratch.Path("a.txt"), "11010119900101001X\n");
  WriteFile(scratch.Path("c.dat"), "not a match\n");
  std::filesystem::create_directory(PathOf(scratch.Path("folder.txt")));  // folders are left out

  for (const std::string& pattern : {prefix + "*.txt", prefix + "?.txt"}) {
    const test::TCliRun run = RunBinary({pattern}, "");
    EXPECT_EQ(run.status, 0) << pattern << ": " << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << pattern;
    EXPECT_EQ(lines[0].substr(0, 19), "11010119900101001X\t");
    EXPECT_EQ(lines[1].substr(0, 19), "110101199001010011\t");
  }
}

TEST(CliProcess, ReportsAPatternThatMatchesNothingByNameAndReadsTheNext) {
  TScratchFiles scratch;
  const std::string good = scratch.Path("good.txt");
  WriteFile(good, "110101199001010011\n");
  const std::string pattern = scratch.Path("*.none");
  const test::TCliRun run = RunBinary({pattern, good}, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "idquery-cli: cannot open " + pattern + ": no file matches\n");
  EXPECT_EQ(Lines(run.out).size(), 1u);
}

TEST(CliProcess, SlashQuestionMarkShowsTheHelp) {
  const test::TCliRun help = RunBinary({"--help"}, "");
  const test::TCliRun asked = RunBinary({"/?"}, "");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out, help.out);
  EXPECT_NE(asked.out.find("Usage: idquery-cli"), std::string::npos);
}

}  // namespace
}  // namespace idq

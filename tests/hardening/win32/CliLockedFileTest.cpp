// idquery-cli on a file that another program holds open without sharing it, as a spreadsheet
// does with the workbook it has open: reported by name, and the next file is still read.

#include <gtest/gtest.h>
#include <platform/CodePage.h>
#include <windows.h>

#include <string>

#include "CliProcess.h"

namespace idq {
namespace {

using test::RunBinary;
using test::TScratchFiles;
using test::WriteFile;

TEST(CliProcess, ReportsAFileThatAnotherProgramHoldsAndReadsTheNext) {
  TScratchFiles scratch;
  const std::string locked = scratch.Path("locked.txt");
  const std::string good = scratch.Path("good.txt");
  WriteFile(locked, "110101209901010017\n");
  WriteFile(good, "110101209901010017\n");
  const std::u16string wideName = Utf8ToUtf16(locked);
  HANDLE holder = CreateFileW(reinterpret_cast<const wchar_t*>(wideName.c_str()), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  test::TCliRun run = RunBinary({locked, good}, "");
  CloseHandle(holder);

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(test::Lines(run.out).size(), 1u);
  const std::string message = "idquery-cli: cannot open " + locked + ": ";
  EXPECT_EQ(run.err.substr(0, message.size()), message);
  EXPECT_GT(run.err.size(), message.size() + 1);  // the system's words for the cause
}

}  // namespace
}  // namespace idq

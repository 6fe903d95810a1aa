// The Win32 input source on a pipe it can look into. A shell's pipe under wine cannot be peeked,
// so the end-to-end pipe test only runs the fallback; this pipe, made in the process and put in
// place of standard input, takes the branch a real Windows pipe takes.

#include <cli/System.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

namespace idq {
namespace {

class PipeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreatePipe(&read_, &write_, nullptr, 0));
    standardInput_ = GetStdHandle(STD_INPUT_HANDLE);
    ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, read_));
    source_ = OpenStandardInput();
    // The seam this test stands on: the pipe can be looked into.
    DWORD waiting = 0;
    ASSERT_TRUE(PeekNamedPipe(read_, nullptr, 0, nullptr, &waiting, nullptr)) << GetLastError();
  }
  void TearDown() override {
    source_.reset();
    SetStdHandle(STD_INPUT_HANDLE, standardInput_);
    CloseWriter();
    CloseHandle(read_);
  }

  void Write(const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
  }
  std::string Read() {
    std::string bytes(64, '\0');
    bytes.resize(source_->Read(bytes.data(), bytes.size()));
    return bytes;
  }
  void CloseWriter() {
    if (write_ != nullptr) CloseHandle(write_);
    write_ = nullptr;
  }

  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
  HANDLE standardInput_ = nullptr;
  std::unique_ptr<TByteSource> source_;
};

TEST_F(PipeInputTest, WaitsWhileTheWriterPausesAndNotOnceInputOrItsEndIsThere) {
  EXPECT_FALSE(source_->AwaitInput(0));
  EXPECT_FALSE(source_->AwaitInput(20));
  Write("110101209901010017\n");
  EXPECT_TRUE(source_->AwaitInput(0));
  EXPECT_TRUE(source_->AwaitInput(20));
  EXPECT_EQ(Read(), "110101209901010017\n");
  EXPECT_FALSE(source_->AwaitInput(0));
  Write("1");
  CloseWriter();
  EXPECT_TRUE(source_->AwaitInput(0));
  EXPECT_EQ(Read(), "1");
  // A pipe whose writer has gone is its end: a read returns at once, with nothing.
  EXPECT_TRUE(source_->AwaitInput(0));
  EXPECT_EQ(Read(), "");
}

}  // namespace
}  // namespace idq

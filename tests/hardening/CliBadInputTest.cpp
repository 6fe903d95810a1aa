// idquery-cli on input that is too large, binary, broken or unreadable, and on output that cannot
// be written: in-process for the large texts, and as the real process for what involves its own
// standard streams, files and exit status. Every line read must be answered, once and in order.

#include <BuiltInTable.h>
#include <CodePage.h>
#include <Query.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "GbkLiteral.h"

extern char** environ;

namespace idq {
namespace {

using test::Fields;
using test::Gbk;
using test::Lines;

constexpr std::size_t kMegabyte = 1 << 20;

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
         (text.empty() || text.back() == '\n' ? 0 : 1);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Files of one test, removed when it ends; named after the test and the process, since the tests
// run in parallel.
class TScratchFiles {
 public:
  TScratchFiles() = default;
  TScratchFiles(const TScratchFiles&) = delete;
  TScratchFiles& operator=(const TScratchFiles&) = delete;
  ~TScratchFiles() {
    for (const auto& path : paths_) {
      std::error_code ignored;
      std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
      std::filesystem::remove(path, ignored);
    }
  }
  std::filesystem::path Path(const std::string& name) {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    paths_.push_back(std::filesystem::path(testing::TempDir()) /
                     ("hardening-" + std::to_string(getpid()) + "-" + test + "-" + name));
    return paths_.back();
  }

 private:
  std::vector<std::filesystem::path> paths_;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The real idquery-cli with `input` on its standard input and its standard output in a file, or
// on `stdoutPath` when one is given.
test::TCliRun RunBinary(std::vector<std::string> args, const std::string& input,
                        const std::string& stdoutPath = "") {
  TScratchFiles scratch;
  const std::filesystem::path in = scratch.Path("stdin"), out = scratch.Path("stdout"),
                              err = scratch.Path("stderr");
  WriteFile(in, input);
  const std::string outPath = stdoutPath.empty() ? out.string() : stdoutPath;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  args.insert(args.begin(), IDQUERY_CLI_BINARY);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, "", "cannot start " IDQUERY_CLI_BINARY};
  int waitStatus = 0;
  waitpid(pid, &waitStatus, 0);
  const int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  return {status, stdoutPath.empty() ? ReadFile(out) : "", ReadFile(err)};
}

TEST(CliOnAMegabyteLine, AnswersItWithTheQueryOfItsText) {
  const struct {
    const char* name;
    std::string utf8;
  } cases[] = {
      {"digits", std::string(kMegabyte, '1')},
      {"Chinese",
       [] {
         std::string text;
         while (text.size() < kMegabyte) text += "北京市东城区";
         return text;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TCliRun run = test::RunCliOn({"--format", "json"}, c.utf8, BuiltInDivisionTable());
    EXPECT_EQ(run.status, kExitClean);
    ASSERT_EQ(LineCount(run.out), 1u);
    nlohmann::json record = nlohmann::json::parse(run.out);
    TQueryResult expected = QueryIdNumber(Utf8ToGbk(c.utf8), BuiltInDivisionTable());
    EXPECT_EQ(record["input"], c.utf8);
    EXPECT_EQ(record["check_passed"], expected.CheckPassed);
    EXPECT_EQ(record["birth_date"], GbkToUtf8(expected.BirthDateText));
    EXPECT_EQ(record["locality"], GbkToUtf8(expected.LocalityText));
  }
}

TEST(CliOnRandomBytes, AnswersEveryLineInEitherEncoding) {
  // About 4,000 lines of random bytes, some with CR, NUL, tabs and broken UTF-8 and GBK.
  const std::string bytes = RandomBytes(kMegabyte, 6);
  for (const char* encoding : {"utf-8", "gbk"}) {
    for (const char* format : {"tsv", "csv", "json"}) {
      SCOPED_TRACE(std::string(encoding) + " " + format);
      test::TCliRun run =
          test::RunCliOn({"--encoding", encoding, "--format", format, "--jobs", "4"}, bytes,
                         BuiltInDivisionTable());
      EXPECT_EQ(LineCount(run.out), LineCount(bytes));
      EXPECT_EQ(run.status, std::string(encoding) == "gbk" ? kExitClean : kExitEncodingProblem);
    }
  }
}

TEST(CliProcess, AnswersATenMegabyteLineWithoutFinalNewline) {
  const std::string line = "110101209901010017" + std::string(10 * kMegabyte, '7');
  test::TCliRun run = RunBinary({}, line);
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(LineCount(run.out), 1u);
  std::vector<std::string> fields = Fields(Lines(run.out)[0]);
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_TRUE(fields[0] == line);
  EXPECT_EQ(fields[3], "成功");
  EXPECT_EQ(fields[8], "(市辖区)东城区");
}

TEST(CliProcess, QueriesNulBytesAsPartOfTheLine) {
  using namespace std::string_literals;
  const std::string input =
      "110101\0"
      "20990101\n\0\0\0\n\n"s;
  test::TCliRun run = RunBinary({"--format", "json"}, input);
  EXPECT_EQ(run.status, kExitClean);
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  nlohmann::json first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["input"],
            "110101\0"
            "20990101"s);
  // The NUL is a character of code 0: its weighted value 0 - 48 wraps round like any other.
  EXPECT_EQ(first["upgraded_number"],
            "11010119\0"
            "209901011"s);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["input"], "\0\0\0"s);
}

TEST(CliProcess, ReportsEachBadInputAndAnswersEveryLineItRead) {
  TScratchFiles scratch;
  const std::filesystem::path good = scratch.Path("good.txt"), broken = scratch.Path("broken.txt");
  WriteFile(good, "110101209901010017\n1");  // no final newline
  WriteFile(broken, "1\n\xff\xfe\n3\r\n");
  const std::string missing = scratch.Path("missing.txt").string();
  const std::string folder = testing::TempDir();

  test::TCliRun utf8 = RunBinary({broken.string(), "-", good.string()}, "stdin\n");
  EXPECT_EQ(utf8.status, kExitEncodingProblem);
  EXPECT_EQ(LineCount(utf8.out), 6u);
  EXPECT_EQ(utf8.err, "idquery-cli: " + broken.string() +
                          ":2: invalid UTF-8, answered with \"?\" in its place\n");

  test::TCliRun unreadable = RunBinary({folder, good.string(), missing}, "");
  EXPECT_EQ(unreadable.status, kExitFailure);
  EXPECT_EQ(LineCount(unreadable.out), 2u);
  EXPECT_EQ(unreadable.err, "idquery-cli: cannot read " + folder +
                                ": Is a directory\nidquery-cli: cannot open " + missing +
                                ": No such file or directory\n");
}

TEST(CliProcess, ReportsAFileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  TScratchFiles scratch;
  const std::filesystem::path locked = scratch.Path("locked.txt");
  WriteFile(locked, "110101209901010017\n");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  test::TCliRun run = RunBinary({locked.string()}, "");
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err, "idquery-cli: cannot open " + locked.string() + ": Permission denied\n");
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

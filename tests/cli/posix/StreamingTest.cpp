// The real idquery-cli reading a pipe and a terminal that pause: each line is answered before the
// next one is written; and interrupted while it writes. An answer is missing once the program
// sleeps waiting for input without it; the timeouts only keep a broken build from hanging the
// run.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLivenessMilliseconds = 60'000;

enum class TInput { Pipe, Terminal };

// idquery-cli with its standard input and output on a pipe each, or both on a pseudo-terminal.
class TRunningCli {
 public:
  TRunningCli(TInput input, std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int childIn = -1;
    int childOut = -1;
    if (input == TInput::Pipe) {
      int toChild[2];
      int fromChild[2];
      // Close-on-exec, so that the program holds no copy of the ends the test keeps.
      EXPECT_EQ(pipe2(toChild, O_CLOEXEC), 0);
      EXPECT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
      childIn = toChild[0];
      childOut = fromChild[1];
      write_ = toChild[1];
      read_ = fromChild[0];
    } else {
      const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      EXPECT_GE(terminal, 0);
      EXPECT_EQ(grantpt(terminal), 0);
      EXPECT_EQ(unlockpt(terminal), 0);
      childIn = childOut = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
      EXPECT_GE(childIn, 0);
      termios mode{};
      tcgetattr(childIn, &mode);
      mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // only the answers come back
      tcsetattr(childIn, TCSANOW, &mode);
      write_ = read_ = terminal;
    }
    posix_spawn_file_actions_adddup2(&actions, childIn, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOut, STDOUT_FILENO);
    args.insert(args.begin(), IDQUERY_CLI_BINARY);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(childIn);
    if (childOut != childIn) close(childOut);
  }

  ~TRunningCli() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(read_);
    if (write_ != read_) close(write_);
  }

  TRunningCli(const TRunningCli&) = delete;
  TRunningCli& operator=(const TRunningCli&) = delete;

  void Write(const std::string& text) {
    ASSERT_EQ(write(write_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Reads until the output so far holds `wanted`; false when the program waits without it.
  bool AwaitOutput(const std::string& wanted) {
    for (int waited = 0; output_.find(wanted) == std::string::npos;) {
      if (ReadSome(kLookMilliseconds)) continue;
      waited += kLookMilliseconds;
      // It may have written between the looks at its threads.
      if (waited > kLivenessMilliseconds || (Waiting() && !ReadSome(0))) return false;
    }
    return true;
  }

  // Ends the input (Ctrl-D at a terminal) and waits for the exit status.
  int Finish(TInput input) {
    if (input == TInput::Terminal) {
      Write("\x04");
    } else {
      close(write_);
      write_ = -1;
    }
    int status = 0;
    for (int waited = 0; waitpid(pid_, &status, WNOHANG) == 0; waited += 10) {
      if (waited > kLivenessMilliseconds) return -1;  // the destructor ends it
      usleep(10'000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static constexpr int kLookMilliseconds = 100;

  // Appends what the program wrote within `milliseconds`; false when it wrote nothing.
  bool ReadSome(int milliseconds) {
    pollfd ready{read_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) != 1) return false;
    char buffer[4096];
    const ssize_t count = read(read_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  // Whether the program waits for input: each of its threads asleep at every look through a
  // second. One that still owes an answer is never so, however loaded the machine: a thread
  // that answers or writes is running or ready to, and the reader sleeps for at most a
  // millisecond between its looks at the answers.
  bool Waiting() const {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    for (int look = 0; look < 10; ++look) {
      if (look > 0) usleep(100'000);
      DIR* folder = opendir(tasks.c_str());
      if (folder == nullptr) return false;
      bool asleep = true;
      while (const dirent* task = readdir(folder)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + task->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses.
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] != 'S')
          asleep = false;
      }
      closedir(folder);
      if (!asleep) return false;
    }
    return true;
  }

  pid_t pid_ = -1;
  int write_ = -1;
  int read_ = -1;
  std::string output_;
};

TEST(CliStreaming, AnswersEachLineBeforeTheNextArrives) {
  const struct {
    TInput input;
    std::vector<std::string> args;
    std::string firstLine, firstAnswer, secondLine, secondAnswer;
  } cases[] = {
      {TInput::Pipe,
       {},
       "110101209901010017\n",
       "2099年01月01日",
       "110101991301001\n",
       "110101199913010018"},
      {TInput::Pipe, {"--jobs", "4", "--format", "csv"}, "1\n", "1,,,失败", "2\n", "2,,,失败"},
      {TInput::Pipe,
       {"--mask"},
       "id 110101199003074514\n",
       "id 110101********4514\n",
       "no 2\n",
       "no 2\n"},
      {TInput::Pipe,
       {"--find"},
       "id 110101199003074514\n",
       "<stdin>\t1\t3\t4\t110101199003074514",
       "110101900307451\n",
       "<stdin>\t2\t22\t1\t110101900307451"},
      {TInput::Pipe,
       {"--input-format", "csv", "--column", "2", "--input-header"},
       "name,id\n",
       "name\tid\tupgrade_notice",
       "\"Zhang\nSan\",110101209901010017\n",
       "Zhang\\nSan\t110101209901010017\t"},
      {TInput::Terminal,
       {},
       "110101209901010017\n",
       "2099年01月01日",
       "110101991301001\n",
       "110101199913010018"},
      {TInput::Terminal,
       {"--jobs", "3", "--format", "json"},
       "1\n",
       "{\"input\":\"1\"",
       "2\n",
       "{\"input\":\"2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input == TInput::Pipe ? "pipe " : "terminal ") +
                 (c.args.empty() ? "" : c.args[0]));
    TRunningCli cli(c.input, c.args);
    cli.Write(c.firstLine);
    EXPECT_TRUE(cli.AwaitOutput(c.firstAnswer));
    cli.Write(c.secondLine);
    EXPECT_TRUE(cli.AwaitOutput(c.secondAnswer));
    EXPECT_EQ(cli.Finish(c.input), 0);
  }
}

// Starts idquery-cli on the file `input`, reads `before` bytes of its output, sends it `signal`,
// and reads the rest; gives the output and the wait status, or -1 on a timeout.
std::pair<std::string, int> InterruptedRun(const std::string& input, std::size_t before,
                                           int signal) {
  int fromChild[2];
  EXPECT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  std::vector<std::string> args = {IDQUERY_CLI_BINARY, "--jobs", "8"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fromChild[1]);
  std::string output;
  bool sent = false;
  for (;;) {
    pollfd ready{fromChild[0], POLLIN, 0};
    if (poll(&ready, 1, kLivenessMilliseconds) != 1) break;
    char buffer[4096];
    const ssize_t count = read(fromChild[0], buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
    if (!sent && output.size() >= before) {
      kill(pid, signal);
      sent = true;
    }
  }
  close(fromChild[0]);
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
    if (waited > kLivenessMilliseconds) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return {output, -1};
    }
    usleep(10'000);
  }
  return {output, status};
}

TEST(CliStreaming, StopsAfterTheChunkBeingWrittenWhenInterrupted) {
  const std::string input = testing::TempDir() + "/interrupted-" + std::to_string(getpid());
  {
    std::ofstream file(input, std::ios::binary);
    for (int i = 0; i < 200'000; ++i) file << "110101209901010017\n";
  }
  for (const int signal : {SIGINT, SIGTERM}) {
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE(std::to_string(signal) + " run " + std::to_string(run));
      const auto [output, status] = InterruptedRun(input, 1'000'000, signal);
      ASSERT_NE(status, -1) << "no exit";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      ASSERT_FALSE(output.empty());
      EXPECT_EQ(output.back(), '\n');
      EXPECT_LT(output.size(), 8'000'000u);  // of 17 MB: it stopped early
      const std::string last = output.substr(output.rfind('\n', output.size() - 2) + 1);
      EXPECT_EQ(std::count(last.begin(), last.end(), '\t'), 8) << last;
    }
  }
  std::remove(input.c_str());
}

}  // namespace

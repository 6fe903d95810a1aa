// The real idquery-cli reading a pipe and a terminal that pause: each line is answered before the
// next one is written. The timeouts only keep a broken build from hanging the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

  // Reads until the output so far holds `wanted`; false when it does not come in time.
  bool AwaitOutput(const std::string& wanted) {
    while (output_.find(wanted) == std::string::npos) {
      pollfd ready{read_, POLLIN, 0};
      if (poll(&ready, 1, kLivenessMilliseconds) != 1) return false;
      char buffer[4096];
      const ssize_t count = read(read_, buffer, sizeof buffer);
      if (count <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(count));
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

}  // namespace

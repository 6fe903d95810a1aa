/*
 * Starts a program with its three standard streams bound to files, waits for it to end, and turns
 * its wait status into one number. What the program writes stays in those files, so both texts of
 * the result are empty, except for a message when the start fails.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace idq::test {

TProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdinPath, const std::string& stdoutPath,
                       const std::string& stderrPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> argvStrings = args;
  argvStrings.insert(argvStrings.begin(), program);
  std::vector<char*> argv;
  // These pointers lead into argvStrings, which must not change or go away before the spawn.
  for (std::string& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, "", "cannot start " + program};
  int waitStatus = 0;
  waitpid(pid, &waitStatus, 0);
  // A program ended by a signal gives 128 plus the signal's number, as shells report it: signal 9
  // gives 137.
  const int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  return {status, "", ""};
}

}  // namespace idq::test

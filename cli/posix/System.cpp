#include <cli/System.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace idq {
namespace {

// The signal that interrupted the run, or 0.
volatile std::sig_atomic_t gInterruptSignal = 0;

void OnInterrupt(int signal) { gInterruptSignal = signal; }

// While it waits for input, a read looks at the interrupt this often: the signal may have gone
// to another thread, whose wait it then does not end.
constexpr int kInterruptPollMilliseconds = 100;

class TFileSource final : public TByteSource {
 public:
  TFileSource(int fd, bool owned) : fd_(fd), owned_(owned) {
    // Only a regular file or a block device is certain never to make a read wait.
    struct stat status {};
    mayWait_ = ::fstat(fd_, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
  }
  ~TFileSource() override {
    if (owned_) ::close(fd_);
  }
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      if (gInterruptSignal != 0) throw TInterrupted();
      pollfd input{fd_, POLLIN, 0};
      const int ready = mayWait_ ? ::poll(&input, 1, kInterruptPollMilliseconds) : 1;
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw TReadError(std::strerror(errno));
    }
  }

  bool AwaitInput(int milliseconds) override {
    if (!mayWait_) return true;
    pollfd ready{fd_, POLLIN, 0};
    // Data, the writer's end and an error all make a read return at once; a failed poll is
    // taken as a wait, which only costs an early flush.
    return ::poll(&ready, 1, milliseconds) == 1;
  }

 private:
  int fd_;
  bool owned_;
  bool mayWait_ = true;
};

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for input ends at once.
  for (int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

bool Interrupted() { return gInterruptSignal != 0; }

void EndAsInterrupted() {
  const int signal = gInterruptSignal;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

std::unique_ptr<TByteSource> OpenInputFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TOpenError(std::strerror(errno));
  // A folder opens here and fails at its first read, with EISDIR.
  return std::make_unique<TFileSource>(fd, true);
}

std::vector<std::string> ExpandFileArgument(const std::string& argument) { return {argument}; }

std::FILE* OpenFileToWrite(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wb");
}

bool SyncToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                   std::string& cause) {
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  cause = std::strerror(errno);
  return false;
}

std::unique_ptr<TByteSource> OpenStandardInput() {
  return std::make_unique<TFileSource>(STDIN_FILENO, false);
}

}  // namespace idq

#include <cli/System.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace idq {
namespace {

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

std::unique_ptr<TByteSource> OpenInputFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TOpenError(std::strerror(errno));
  // A folder opens here and fails at its first read, with EISDIR.
  return std::make_unique<TFileSource>(fd, true);
}

std::unique_ptr<TByteSource> OpenStandardInput() {
  return std::make_unique<TFileSource>(STDIN_FILENO, false);
}

}  // namespace idq

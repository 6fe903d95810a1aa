#include "System.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace idq {
namespace {

class TFileSource final : public TByteSource {
 public:
  explicit TFileSource(int fd) : fd_(fd) {}
  ~TFileSource() override { ::close(fd_); }
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw TReadError(std::strerror(errno));
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<TByteSource> OpenInputFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TOpenError(std::strerror(errno));
  // A folder opens here and fails at its first read, with EISDIR.
  return std::make_unique<TFileSource>(fd);
}

unsigned AvailableCores() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cpus)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace idq

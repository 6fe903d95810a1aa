/*
 * Counts the cores the calling thread may run on, at least one, and tells processes apart by their
 * system identifier.
 */
#include <platform/Cores.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace idq {

unsigned AvailableCores() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cpus)));
  }
  // The standard library may answer 0 when it cannot tell.
  return std::max(1u, std::thread::hardware_concurrency());
}

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(getpid()); }

}  // namespace idq

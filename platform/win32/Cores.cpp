#include <platform/Cores.h>
#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace idq {

unsigned AvailableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

}  // namespace idq

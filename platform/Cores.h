#pragma once

#include <cstdint>

namespace idq {

// The cores this process may run on (its affinity, as `taskset` or a container sets it), at
// least 1.
unsigned AvailableCores();

// This process's id: a forked child's differs from its parent's.
std::uint64_t ProcessId();

}  // namespace idq

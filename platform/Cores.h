#pragma once

namespace idq {

// The cores this process may run on (its affinity, as `taskset` or a container sets it), at
// least 1.
unsigned AvailableCores();

}  // namespace idq

#include <platform/Cores.h>

namespace idq {

// A WebAssembly module built without threads runs on the thread that calls it, in the one
// process of its page or of Node, which never forks it.
unsigned AvailableCores() { return 1; }

std::uint64_t ProcessId() { return 0; }

}  // namespace idq

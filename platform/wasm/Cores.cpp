#include <platform/Cores.h>

namespace idq {

// A WebAssembly module built without threads runs on the thread that calls it.
unsigned AvailableCores() { return 1; }

}  // namespace idq

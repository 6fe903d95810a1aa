#pragma once

// What the memo of every backend shares. Private to the window-component layer.

#include <algorithm>
#include <cstddef>

namespace idq::backend {

// The lines a disabled memo, which cannot scroll, needs to hold to fill a view `viewHeight`
// pixels high: each line takes at least one line of the view, and one more covers a partly
// visible last line.
constexpr std::size_t LinesThatFit(int viewHeight, int lineHeight) {
  return static_cast<std::size_t>(std::max(0, viewHeight) / std::max(1, lineHeight)) + 1;
}

}  // namespace idq::backend

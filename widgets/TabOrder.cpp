#include <widgets/Controls.h>

#include <algorithm>

namespace idq {

std::vector<TWinControl*> TWinControl::WindowedChildrenInTabOrder() const {
  std::vector<TWinControl*> ordered;
  for (const auto& child : children_) {
    if (auto* windowed = dynamic_cast<TWinControl*>(child.get())) ordered.push_back(windowed);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return ordered;
}

}  // namespace idq

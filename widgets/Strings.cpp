#include <widgets/StdCtrls.h>

namespace idq {

std::string_view TStrings::operator[](std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : lineEnds_[index - 1] + 1;
  return std::string_view(text_).substr(start, lineEnds_[index] - start);
}

void TStrings::SetText(std::string_view gbkText) {
  text_.assign(gbkText);
  if (!text_.empty() && text_.back() != '\n') text_.push_back('\n');
  lineEnds_.clear();
  for (std::size_t end = text_.find('\n'); end != std::string::npos;
       end = text_.find('\n', end + 1)) {
    lineEnds_.push_back(end);
  }
  memo_.ShowLines();
}

}  // namespace idq

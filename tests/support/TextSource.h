#pragma once

#include <cli/System.h>

#include <algorithm>
#include <string>

namespace idq::test {

// Standard input from a text in memory, which never waits.
class TTextSource final : public TByteSource {
 public:
  explicit TTextSource(std::string text) : text_(std::move(text)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size() - read_);
    std::copy_n(text_.data() + read_, count, buffer);
    read_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t read_ = 0;
};

}  // namespace idq::test

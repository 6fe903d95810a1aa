#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace idq {

// A text of an answer, kept without allocating: a view of bytes that outlive the answer and its
// copies (a table's names), or at most Capacity bytes of its own. A copy is as sound as the
// original, since it views its own bytes, never those of the text it was copied from.
template <std::size_t Capacity>
class TShortText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  // The text becomes `lasting`, which must outlive it and its copies.
  void Refer(std::string_view lasting) {
    lasting_ = lasting.data();
    size_ = lasting.size();
  }
  // The text becomes `size` (at most Capacity) bytes of its own, to be written at the pointer.
  char* Own(std::size_t size) {
    lasting_ = nullptr;
    size_ = size;
    return bytes_.data();
  }

  // The text becomes as many bytes of its own as write(bytes) writes there and returns.
  template <typename Write>
  void WriteOwn(Write write) {
    lasting_ = nullptr;
    size_ = write(bytes_.data());
  }

  std::string_view View() const { return {lasting_ != nullptr ? lasting_ : bytes_.data(), size_}; }
  operator std::string_view() const { return View(); }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  friend bool operator==(const TShortText& a, const TShortText& b) { return a.View() == b.View(); }
  friend bool operator==(const TShortText& a, std::string_view b) { return a.View() == b; }

 private:
  const char* lasting_ = nullptr;
  std::size_t size_ = 0;
  std::array<char, Capacity> bytes_;  // left unset: only the first size_ are ever read
};

}  // namespace idq

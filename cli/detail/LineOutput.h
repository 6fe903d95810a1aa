#pragma once

// The line of output being written, into room made at the end of a string. Private to
// idquery-cli.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace idq {

inline char* Write(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), at);
}

// Room at the end of a string for the line being written, made as each piece needs it; the
// string is cut to what was written when the line is done.
class TLineOutput {
 public:
  explicit TLineOutput(std::string& out) : out_(out), end_(out.size()) {}
  ~TLineOutput() { out_.resize(end_); }
  TLineOutput(const TLineOutput&) = delete;
  TLineOutput& operator=(const TLineOutput&) = delete;

  // Where the next `bytes` bytes at most may be written.
  char* Room(std::size_t bytes) {
    // Growing in steps of a few hundred bytes zeroes them once per line or so, not per field.
    if (out_.size() - end_ < bytes) out_.resize(end_ + std::max<std::size_t>(bytes, 512));
    return out_.data() + end_;
  }
  // The end of what was written into the last room.
  void Wrote(const char* at) { end_ = static_cast<std::size_t>(at - out_.data()); }
  void Append(std::string_view text) { Wrote(Write(Room(text.size()), text)); }
  // The bytes written so far, and a return to that many, for a line given up half written.
  std::size_t Size() const { return end_; }
  void CutTo(std::size_t size) { end_ = size; }
  void Put(char c) {
    *Room(1) = c;
    ++end_;
  }

 private:
  std::string& out_;
  std::size_t end_;
};

}  // namespace idq

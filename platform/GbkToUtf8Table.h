#pragma once

// GBK to UTF-8 through a table of every double-byte character of code page 936, for output that
// converts many short texts: a table look-up per character is far cheaper than a conversion call
// per text, and gives what GbkToUtf8 gives.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace idq {

// A set of bytes, to look a byte up in.
using TByteSet = std::array<bool, 256>;
// A constant, so that a call without a set does not build and zero one of its own.
inline constexpr TByteSet kNoBytes{};

// The most UTF-8 bytes the table writes for a GBK text of `gbkSize` bytes: three for each pair,
// one for each other byte.
constexpr std::size_t MaxTableUtf8Size(std::size_t gbkSize) {
  return gbkSize / 2 * 3 + gbkSize % 2;
}

class TGbkToUtf8Table {
 public:
  // The process's table, asked of the code-page layer once, on first use; safe to share between
  // threads.
  static const TGbkToUtf8Table& Get();

  // Writes the UTF-8 of `gbk` from `at` on, which has room for MaxTableUtf8Size(gbk.size())
  // bytes, and returns the end of what it wrote. Returns null, having written part of the room,
  // for a text the table cannot hold (a byte above 0x7F that starts no pair, a pair the code page
  // does not map) or that holds a byte of `refused` of its own, so that a caller may escape those
  // bytes on a slower path.
  char* TryWrite(char* at, std::string_view gbk, const TByteSet& refused = kNoBytes) const;

 private:
  TGbkToUtf8Table();

  struct TEntry {
    std::array<char, 3> bytes{};
    unsigned char size = 0;  // 0: a pair the table cannot hold
  };

  std::array<TEntry, 0x7E * 0xBF> entries_{};
};

// Appends the UTF-8 of `gbk` to `out`, exactly as GbkToUtf8 gives it: through the table, or for a
// text the table cannot hold through the whole conversion.
void AppendGbkAsUtf8(std::string_view gbk, std::string& out);

}  // namespace idq

#pragma once

// The one way a result's GBK texts reach an output encoding, for idquery-cli's answers and the
// library's results (and so for all that sits on the library): GBK is kept byte for byte; UTF-8
// is written through the table of every double-byte character, and a text the table cannot hold
// (bytes that start no character) through the whole conversion, which makes them U+FFFD.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "GbkToUtf8Table.h"

namespace idq {

class TGbkOutput {
 public:
  // Into UTF-8 when `toUtf8`, else GBK.
  explicit TGbkOutput(bool toUtf8) : table_(toUtf8 ? &TGbkToUtf8Table::Get() : nullptr) {}

  bool ToUtf8() const { return table_ != nullptr; }

  // The most bytes a GBK text of `gbkSize` bytes takes in the output encoding.
  std::size_t MaxSize(std::size_t gbkSize) const {
    return ToUtf8() ? MaxTableUtf8Size(gbkSize) : gbkSize;
  }

  // Writes `gbk` in the output encoding from `at`, which has room for MaxSize(gbk.size()) bytes,
  // and returns the end of what it wrote; null, having written part of the room, for a text only
  // Append can write, or that holds a byte of `refused` (an ASCII byte a format escapes).
  char* TryWrite(char* at, std::string_view gbk, const TByteSet& refused) const;
  // The same with no byte refused; an ASCII text, as most are, is copied whole.
  char* TryWrite(char* at, std::string_view gbk) const {
    if (!ToUtf8() || IsAscii(gbk)) return std::copy(gbk.begin(), gbk.end(), at);
    return table_->TryWrite(at, gbk);
  }

  // Appends `gbk` in the output encoding to `out`.
  void Append(std::string_view gbk, std::string& out) const;

  // `gbk` in the output encoding: itself, or what it becomes, kept in `scratch`.
  std::string_view Converted(std::string_view gbk, std::string& scratch) const;

 private:
  const TGbkToUtf8Table* table_;
};

}  // namespace idq

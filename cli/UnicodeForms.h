#pragma once

// The Unicode forms a text file may be saved in, told by the byte order mark that opens it, and
// UTF-16 read as UTF-8 and written back, byte for byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace idq {

enum class TUnicodeForm { Unmarked, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The form whose byte order mark opens `start` (FF FE 00 00 is UTF-32LE, not UTF-16LE).
TUnicodeForm UnicodeFormOf(std::string_view start);
// Whether `start`, too short to tell, may still be the beginning of a byte order mark that
// UnicodeFormOf would tell apart from another.
bool MayOpenByteOrderMark(std::string_view start);
// The bytes of the form's byte order mark.
std::string_view ByteOrderMarkOf(TUnicodeForm form);
// "UTF-32LE (byte order mark FF FE 00 00)" and the like.
std::string DescribeForm(TUnicodeForm form);

// UTF-16 read a block at a time into UTF-8. A lone surrogate becomes the three bytes UTF-8
// would give its code, so that EncodeUtf16 gives it back unchanged.
class TUtf16Decoder {
 public:
  explicit TUtf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
  // Appends the UTF-8 of `bytes`; an odd last byte or a high surrogate at their end waits for
  // the next block.
  void Decode(std::string_view bytes, std::string& utf8);
  // At the end of the input: appends a waiting high surrogate, and gives an odd last byte,
  // which is no character, as it was read.
  std::string Finish(std::string& utf8);
  bool BigEndian() const { return bigEndian_; }

 private:
  bool bigEndian_;
  std::string odd_;             // a byte of a code unit still to come
  char16_t highSurrogate_ = 0;  // waiting for its low surrogate
};

// Appends `utf8`, as TUtf16Decoder gives it, in UTF-16 of the byte order.
void EncodeUtf16(std::string_view utf8, bool bigEndian, std::string& out);

// The bytes `utf8`, as TUtf16Decoder gives it, takes in UTF-16.
std::size_t Utf16Size(std::string_view utf8);

}  // namespace idq

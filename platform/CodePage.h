#pragma once

// Conversion between the program's GBK texts (code page 936) and UTF-16 / UTF-8, with the same
// results on every system. Bytes that are not valid GBK (a lead byte not followed by a trail
// byte) become U+FFFD and the byte after them is read anew; invalid UTF-8 becomes one U+FFFD per
// maximal ill-formed subsequence; a character GBK cannot hold, one outside the BMP included,
// becomes one "?".

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace idq {

// The byte classes of code page 936: a lead byte followed by a trail byte is one character;
// every other byte is a character of its own (0x80 is the euro sign, 0xFF a private-use one).
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool IsGbkTrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}
// The bytes of the character that starts at `text[at]`: 2 for a lead byte followed by a trail
// byte, else 1 (a lead byte without a trail byte is a byte of its own).
constexpr std::size_t GbkCharacterLength(std::string_view text, std::size_t at) {
  return IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                 IsGbkTrailByte(static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}
// The byte order mark some programs write at the start of UTF-8 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Eight bytes at a time: most texts are short and ASCII, and it runs on every field written.
constexpr bool IsAscii(std::string_view text) {
  std::size_t at = 0;
  if (!std::is_constant_evaluated()) {
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      if ((word & 0x8080808080808080u) != 0) return false;
    }
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
  }
  return true;
}

// The whole GBK text as UTF-16 units.
std::u16string GbkToUtf16(std::string_view gbk);

// At most `maxUnits` UTF-16 units of the text's start; reads only the bytes those units need.
std::u16string GbkPrefixToUtf16(std::string_view gbk, std::size_t maxUnits);

// One UTF-16 unit as GBK bytes: a zero unit gives the empty text, a lone surrogate gives "?".
std::string Utf16UnitToGbk(char16_t unit);

std::string Utf16ToGbk(std::u16string_view utf16);

// True when `utf8` is well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8);
// The same answer by the path every processor takes, whichever IsValidUtf8 chooses at run time.
bool IsValidUtf8Baseline(std::string_view utf8);

// UTF-8 to GBK; invalid UTF-8 becomes "?" and sets *hadInvalidUtf8 when given.
std::string Utf8ToGbk(std::string_view utf8, bool* hadInvalidUtf8 = nullptr);

std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to UTF-16 and back, for texts handed to and taken from the system.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace idq

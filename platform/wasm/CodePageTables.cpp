/*
 * Converts between GBK, UTF-16 and UTF-8 by appending to the caller's string, one character at a
 * time. The GBK directions look each character up in the tables, while the UTF directions work on
 * the bits alone. Nothing checks the input: a lead byte or high surrogate is trusted to have its
 * followers, which the loops read without a bounds test.
 */
#include "CodePageTables.h"

#include <platform/detail/CodePageBackend.h>

// Code page 936 through the generated tables; UTF-8 and UTF-16 by their definition, since
// CodePage.cpp hands over well-formed text only.
namespace idq::backend {

void AppendGbkAsUtf16(std::string_view validGbk, std::u16string& out) {
  for (std::size_t i = 0; i < validGbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(validGbk[i]);
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
    } else if (byte == 0x80) {
      out += kUnitOf80;
    } else if (byte == 0xFF) {
      out += kUnitOfFF;
    } else {
      // The increment consumes the trail byte. For 81 80 the index is 0 * 190 + 64 - 1 = 63, the 1
      // making up for the unused trail 0x7F.
      out += kUnitOfPair[PairIndex(byte, static_cast<unsigned char>(validGbk[++i]))];
    }
  }
}

void AppendUtf16AsGbk(std::u16string_view bmpUnits, std::string& out) {
  for (char16_t unit : bmpUnits) {
    const std::uint16_t gbk = kGbkOfUnit[unit];
    // Tested first, as 0xFFFF would otherwise go out as the pair FF FF.
    if (gbk == kUnmappable) {
      out += '?';
    } else if (gbk < 0x100) {
      out += static_cast<char>(gbk);
    } else {
      out += static_cast<char>(gbk >> 8);
      out += static_cast<char>(gbk & 0xFF);
    }
  }
}

void AppendUtf8AsUtf16(std::string_view validUtf8, std::u16string& out) {
  for (std::size_t i = 0; i < validUtf8.size();) {
    const auto lead = static_cast<unsigned char>(validUtf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead's payload: for E4 BD A0 the length is 3, the mask 0x0F and the start
    // 4; two steps of six bits then give 0x4F60.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      codePoint = codePoint << 6 | (static_cast<unsigned char>(validUtf8[i + k]) & 0x3Fu);
    }
    i += length;
    if (codePoint < 0x10000) {
      out += static_cast<char16_t>(codePoint);
    } else {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give D83D DE00.
      codePoint -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
      out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
  }
}

void AppendUtf16AsUtf8(std::u16string_view validUtf16, std::string& out) {
  for (std::size_t i = 0; i < validUtf16.size(); ++i) {
    char32_t codePoint = validUtf16[i];
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      // The reverse for D83D DE00: 0x10000 + 0xF400 + 0x200 = 0x1F600, with the increment
      // consuming the low surrogate.
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (validUtf16[++i] - 0xDC00u);
    }
    const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (codePoint < 0x80) {
      put(codePoint);
    } else if (codePoint < 0x800) {
      put(0xC0 | codePoint >> 6);
      put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
      put(0xE0 | codePoint >> 12);
      put(0x80 | (codePoint >> 6 & 0x3F));
      put(0x80 | (codePoint & 0x3F));
    } else {
      put(0xF0 | codePoint >> 18);
      put(0x80 | (codePoint >> 12 & 0x3F));
      put(0x80 | (codePoint >> 6 & 0x3F));
      put(0x80 | (codePoint & 0x3F));
    }
  }
}

}  // namespace idq::backend

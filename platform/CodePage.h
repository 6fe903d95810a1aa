#pragma once

// Conversion between the program's GBK texts (code page 936) and UTF-16 / UTF-8, on ICU's
// "windows-936-2000" table. Bytes that are not valid GBK (a lone lead byte, a lead byte before a
// byte that cannot follow it) become U+FFFD; a character GBK cannot hold becomes "?".

#include <string>
#include <string_view>

namespace idq {

// The whole GBK text as UTF-16 units.
std::u16string GbkToUtf16(std::string_view gbk);

// At most `maxUnits` UTF-16 units of the text's start; reads only the bytes those units need.
std::u16string GbkPrefixToUtf16(std::string_view gbk, std::size_t maxUnits);

// One UTF-16 unit as GBK bytes: a zero unit gives the empty text, a lone surrogate gives "?".
std::string Utf16UnitToGbk(char16_t unit);

std::string Utf16ToGbk(std::u16string_view utf16);

// UTF-8 to GBK; invalid UTF-8 becomes "?" and sets *hadInvalidUtf8 when given.
std::string Utf8ToGbk(std::string_view utf8, bool* hadInvalidUtf8 = nullptr);

std::string GbkToUtf8(std::string_view gbk);

}  // namespace idq

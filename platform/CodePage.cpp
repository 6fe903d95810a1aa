#include "CodePage.h"

#include "detail/CodePageBackend.h"

namespace idq {
namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Length of the UTF-8 sequence that starts the text, and whether it is well-formed. An
// ill-formed one is its maximal subpart: the longest start of a well-formed sequence, at least
// one byte, as the Unicode Standard (chapter 3, U+FFFD substitution) recommends.
std::size_t NextUtf8Sequence(std::string_view text, bool& wellFormed) {
  const auto lead = static_cast<unsigned char>(text[0]);
  wellFormed = true;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    wellFormed = false;
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size() || static_cast<unsigned char>(text[i]) < low ||
        static_cast<unsigned char>(text[i]) > high) {
      wellFormed = false;
      return i;
    }
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

std::u16string Utf8ToUtf16(std::string_view utf8, bool* hadInvalidUtf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    bool wellFormed = true;
    const std::size_t length = NextUtf8Sequence(utf8.substr(i), wellFormed);
    if (wellFormed) {
      i += length;
      continue;
    }
    backend::AppendUtf8AsUtf16(utf8.substr(runStart, i - runStart), out);
    out += kReplacementCharacter;
    if (hadInvalidUtf8 != nullptr) *hadInvalidUtf8 = true;
    i += length;
    runStart = i;
  }
  backend::AppendUtf8AsUtf16(utf8.substr(runStart), out);
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    bool wellFormed = true;
    i += NextUtf8Sequence(utf8.substr(i), wellFormed);
    if (!wellFormed) return false;
  }
  return true;
}

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  out.reserve(gbk.size());  // a GBK byte never gives more than one unit
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharacterLength(gbk, i);
    if (length == 2 || !IsGbkLeadByte(static_cast<unsigned char>(gbk[i]))) {
      i += length;
    } else {
      // The byte after a lone lead byte starts a character of its own.
      backend::AppendGbkAsUtf16(gbk.substr(runStart, i - runStart), out);
      out += kReplacementCharacter;
      runStart = ++i;
    }
  }
  backend::AppendGbkAsUtf16(gbk.substr(runStart), out);
  return out;
}

std::u16string GbkPrefixToUtf16(std::string_view gbk, std::size_t maxUnits) {
  // Every character of code page 936 takes one or two bytes and gives one unit, so the first
  // maxUnits units lie within the first 2 * maxUnits bytes; two more bytes keep a character that
  // starts inside them whole.
  std::string_view prefix = gbk.substr(0, 2 * maxUnits + 2);
  if (IsAscii(prefix)) {
    prefix = prefix.substr(0, maxUnits);
    return std::u16string(prefix.begin(), prefix.end());
  }
  std::u16string units = GbkToUtf16(prefix);
  if (units.size() > maxUnits) units.resize(maxUnits);
  return units;
}

std::string Utf16UnitToGbk(char16_t unit) {
  if (unit == 0) return {};
  if (unit < 0x80) return std::string(1, static_cast<char>(unit));
  return Utf16ToGbk(std::u16string_view(&unit, 1));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < utf16.size();) {
    if (!IsSurrogate(utf16[i])) {
      ++i;
      continue;
    }
    // A character outside the BMP is one character GBK cannot hold, and so is a lone surrogate.
    backend::AppendUtf16AsGbk(utf16.substr(runStart, i - runStart), out);
    out += '?';
    const bool pair =
        IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1]);
    i += pair ? 2 : 1;
    runStart = i;
  }
  backend::AppendUtf16AsGbk(utf16.substr(runStart), out);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8, bool* hadInvalidUtf8) {
  if (hadInvalidUtf8 != nullptr) *hadInvalidUtf8 = false;
  if (IsAscii(utf8)) return std::string(utf8);
  return Utf16ToGbk(Utf8ToUtf16(utf8, hadInvalidUtf8));
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Utf16ToUtf8(GbkToUtf16(gbk));
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8, nullptr); }

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < utf16.size();) {
    if (!IsSurrogate(utf16[i])) {
      ++i;
    } else if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      i += 2;
    } else {
      backend::AppendUtf16AsUtf8(utf16.substr(runStart, i - runStart), out);
      out += "\xEF\xBF\xBD";  // U+FFFD for a lone surrogate
      runStart = ++i;
    }
  }
  backend::AppendUtf16AsUtf8(utf16.substr(runStart), out);
  return out;
}

}  // namespace idq

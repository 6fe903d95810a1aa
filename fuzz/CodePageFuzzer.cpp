// The code-page layer on arbitrary bytes, read both as GBK and as UTF-8.

#include <platform/CodePage.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"

namespace {

// The code points of well-formed UTF-8 as Unicode defines it (no overlong forms, no surrogates,
// nothing past U+10FFFF); none for anything else.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string codePoints;
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char limitLow = k == 1 ? low : 0x80;
      const unsigned char limitHigh = k == 1 ? high : 0xBF;
      if (byte(i + k) < limitLow || byte(i + k) > limitHigh) return std::nullopt;
      codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    codePoints.push_back(codePoint);
    i += length;
  }
  return codePoints;
}

bool IsValidUtf8(std::string_view text) { return DecodeUtf8(text).has_value(); }

std::u16string ToUtf16(char32_t codePoint) {
  if (codePoint < 0x10000) return std::u16string(1, static_cast<char16_t>(codePoint));
  const char32_t offset = codePoint - 0x10000;
  return {static_cast<char16_t>(0xD800 + (offset >> 10)),
          static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

void CheckGbkInput(std::string_view bytes) {
  const std::u16string units = idq::GbkToUtf16(bytes);
  FUZZ_CHECK(units.size() <= bytes.size());

  // The query loads only a prefix; it must give the units the whole text starts with.
  for (std::size_t maxUnits :
       {std::size_t{1}, std::size_t{17}, std::size_t{18}, bytes.size() % 40}) {
    FUZZ_CHECK(idq::GbkPrefixToUtf16(bytes, maxUnits) ==
               units.substr(0, std::min(maxUnits, units.size())));
  }

  // One unit at a time converts as the whole text does: the check converts a single unit back.
  const std::string back = idq::Utf16ToGbk(units);
  std::string unitByUnit;
  for (char16_t unit : units) {
    // Only the zero unit, which ends a short number text, converts to the empty text.
    const std::string unitBytes = idq::Utf16UnitToGbk(unit);
    FUZZ_CHECK(unitBytes.empty() == (unit == 0));
    unitByUnit += unit == 0 ? std::string(1, '\0') : unitBytes;
  }
  FUZZ_CHECK(unitByUnit == back);

  // Valid GBK is every byte sequence that converts without a replacement character; it survives
  // the way to UTF-16 and back unchanged.
  if (units.find(u'\uFFFD') == std::u16string::npos) FUZZ_CHECK(back == bytes);

  FUZZ_CHECK(IsValidUtf8(idq::GbkToUtf8(bytes)));
}

void CheckUtf8Input(std::string_view bytes) {
  bool hadInvalidUtf8 = true;
  const std::string gbk = idq::Utf8ToGbk(bytes, &hadInvalidUtf8);
  const std::optional<std::u32string> codePoints = DecodeUtf8(bytes);
  FUZZ_CHECK(hadInvalidUtf8 == !codePoints.has_value());
  FUZZ_CHECK(idq::IsValidUtf8(bytes) == codePoints.has_value());
  FUZZ_CHECK(idq::IsValidUtf8Baseline(bytes) == codePoints.has_value());

  // The result is always valid GBK.
  FUZZ_CHECK(idq::GbkToUtf16(gbk).find(u'\uFFFD') == std::u16string::npos);
  if (!codePoints) return;

  // Valid UTF-8 converts character by character: a character GBK holds comes back as it was, any
  // other becomes "?", default-ignorable ones included.
  std::string characterByCharacter;
  for (char32_t codePoint : *codePoints) {
    const std::string character = idq::Utf16ToGbk(ToUtf16(codePoint));
    FUZZ_CHECK(!character.empty());
    if (character != "?") FUZZ_CHECK(idq::GbkToUtf16(character) == ToUtf16(codePoint));
    characterByCharacter += character;
  }
  FUZZ_CHECK(gbk == characterByCharacter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckGbkInput(bytes);
  CheckUtf8Input(bytes);
  return 0;
}

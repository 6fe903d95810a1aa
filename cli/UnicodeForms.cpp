/*
 * Tells the Unicode form of a text from its byte order mark and converts between UTF-16 and UTF-8.
 * The mark functions search one table, whose order decides between marks that begin alike. The
 * decoder takes UTF-16 in blocks cut anywhere, carrying an odd byte and a high surrogate from one
 * Decode call to the next until Finish gives them up. EncodeUtf16 turns the decoder's UTF-8 back
 * into the same units, lone surrogates included.
 */
#include "UnicodeForms.h"

#include <array>
#include <utility>

namespace idq {
namespace {

struct TMark {
  TUnicodeForm form;
  // The UTF-32 marks contain zero bytes, so the table gives their length. Taken as plain C
  // strings, UTF-32LE's would shrink to FF FE and UTF-32BE's to nothing, which every text starts
  // with.
  std::string_view bytes;
  const char* name;
};

// Longest first: UTF-32LE's mark begins with UTF-16LE's.
constexpr std::array<TMark, 5> kMarks = {{
    {TUnicodeForm::Utf32Le, std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {TUnicodeForm::Utf32Be, std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {TUnicodeForm::Utf8, "\xEF\xBB\xBF", "UTF-8"},
    {TUnicodeForm::Utf16Le, "\xFF\xFE", "UTF-16LE"},
    {TUnicodeForm::Utf16Be, "\xFE\xFF", "UTF-16BE"},
}};

// U+4E2D becomes E4 B8 AD. Surrogates are not refused: D800 becomes ED A0 80, which lets a lone
// one survive the way to UTF-8 and back.
void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUnit(char16_t unit, bool bigEndian, std::string& out) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

TUnicodeForm UnicodeFormOf(std::string_view start) {
  for (const TMark& mark : kMarks) {
    if (start.starts_with(mark.bytes)) return mark.form;
  }
  return TUnicodeForm::Unmarked;
}

// True for an empty start, and for FF FE, though that is already UTF-16LE's whole mark: two zero
// bytes more would make it UTF-32LE's.
bool MayOpenByteOrderMark(std::string_view start) {
  for (const TMark& mark : kMarks) {
    if (start.size() < mark.bytes.size() && mark.bytes.starts_with(start)) return true;
  }
  return false;
}

std::string_view ByteOrderMarkOf(TUnicodeForm form) {
  for (const TMark& mark : kMarks) {
    if (mark.form == form) return mark.bytes;
  }
  return {};
}

std::string DescribeForm(TUnicodeForm form) {
  for (const TMark& mark : kMarks) {
    if (mark.form != form) continue;
    std::string text = std::string(mark.name) + " (byte order mark";
    for (const char byte : mark.bytes) {
      constexpr char kHex[] = "0123456789ABCDEF";
      // Unsigned, since a negative char would give an index outside kHex.
      const auto value = static_cast<unsigned char>(byte);
      text += ' ';
      text += kHex[value >> 4];
      text += kHex[value & 0xF];
    }
    return text + ")";
  }
  return "unmarked";
}

void TUtf16Decoder::Decode(std::string_view bytes, std::string& utf8) {
  std::size_t at = 0;
  // Takes the next two bytes, the first from odd_ if a byte was left over. `at` must move before
  // odd_ is cleared, as its size tells how many bytes came from the block.
  const auto nextUnit = [&]() -> char32_t {
    const auto byte = [&](std::size_t i) {
      return static_cast<char32_t>(
          static_cast<unsigned char>(i < odd_.size() ? odd_[i] : bytes[at + i - odd_.size()]));
    };
    const char32_t unit = bigEndian_ ? (byte(0) << 8 | byte(1)) : (byte(1) << 8 | byte(0));
    at += 2 - odd_.size();
    odd_.clear();
    return unit;
  };
  while (odd_.size() + (bytes.size() - at) >= 2) {
    const char32_t unit = nextUnit();
    if (highSurrogate_ != 0) {
      const char32_t high = highSurrogate_;
      highSurrogate_ = 0;
      if (IsLowSurrogate(unit)) {
        // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), utf8);
        continue;
      }
      // The high surrogate had no partner, so it is written alone; the unit after it is then
      // handled afresh and may itself open a pair.
      AppendUtf8(high, utf8);
    }
    if (IsHighSurrogate(unit)) {
      highSurrogate_ = static_cast<char16_t>(unit);
    } else {
      AppendUtf8(unit, utf8);
    }
  }
  // At most one byte is left here, the first half of a unit that the next block completes.
  odd_.append(bytes.substr(at));
}

// Call after the last block. Returns the byte that never became a unit, or an empty string, and
// leaves the decoder ready for another text.
std::string TUtf16Decoder::Finish(std::string& utf8) {
  if (highSurrogate_ != 0) AppendUtf8(highSurrogate_, utf8);
  highSurrogate_ = 0;
  return std::exchange(odd_, {});
}

// Expects whole sequences such as AppendUtf8 writes: the lead byte alone decides how many bytes
// are read, with no check against the end.
void EncodeUtf16(std::string_view utf8, bool bigEndian, std::string& out) {
  const auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
  };
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t first = byte(at);
    char32_t code = first;
    std::size_t size = 1;
    if (first >= 0xF0) {
      code = (first & 0x07) << 18 | (byte(at + 1) & 0x3F) << 12 | (byte(at + 2) & 0x3F) << 6 |
             (byte(at + 3) & 0x3F);
      size = 4;
    } else if (first >= 0xE0) {
      code = (first & 0x0F) << 12 | (byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F);
      size = 3;
    } else if (first >= 0xC0) {
      code = (first & 0x1F) << 6 | (byte(at + 1) & 0x3F);
      size = 2;
    }
    at += size;
    if (code < 0x10000) {
      AppendUnit(static_cast<char16_t>(code), bigEndian, out);
    } else {
      // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      AppendUnit(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)), bigEndian, out);
      AppendUnit(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)), bigEndian, out);
    }
  }
}

std::size_t Utf16Size(std::string_view utf8) {
  std::size_t size = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes are skipped, so a character counts once, at its lead byte: 4 bytes for a
    // surrogate pair, else 2. E4 B8 AD 31 is two characters, so 4.
    if ((byte & 0xC0) != 0x80) size += byte >= 0xF0 ? 4 : 2;
  }
  return size;
}

}  // namespace idq

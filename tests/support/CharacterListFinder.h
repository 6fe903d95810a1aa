#pragma once

// The numbers of a text found the slow and obvious way, to hold the finder to: the whole text is
// first read into a list of characters, then the list into runs of letters and digits.

#include <core/NumberFinder.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace idq::test {

struct TListedCharacter {
  std::size_t offset = 0;
  std::size_t bytes = 1;
  char word = 0;  // the ASCII form of a letter or digit, else 0
  bool blank = false;
};

inline char AsciiWord(unsigned code) {
  const bool digit = code >= '0' && code <= '9';
  const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
  return digit || letter ? static_cast<char>(code) : 0;
}

inline std::vector<TListedCharacter> ListCharacters(std::string_view text, TTextEncoding encoding) {
  std::vector<TListedCharacter> list;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t at = 0; at < text.size();) {
    TListedCharacter c{at};
    if (byte(at) < 0x80) {
      c.word = AsciiWord(byte(at));
      c.blank = text[at] == ' ' || text[at] == '\t' || text[at] == '-';
    } else if (encoding == TTextEncoding::Gbk) {
      const auto lead = [&](std::size_t i) { return byte(i) >= 0x81 && byte(i) <= 0xFE; };
      const auto digit = [&](std::size_t i) { return byte(i) >= 0x30 && byte(i) <= 0x39; };
      // GB18030's four-byte characters: a lead byte, a digit, a lead byte, a digit.
      const bool four =
          at + 3 < text.size() && lead(at) && digit(at + 1) && lead(at + 2) && digit(at + 3);
      const bool pair = byte(at) >= 0x81 && byte(at) <= 0xFE && at + 1 < text.size() &&
                        byte(at + 1) >= 0x40 && byte(at + 1) <= 0xFE && byte(at + 1) != 0x7F;
      if (four) {
        c.bytes = 4;
      } else if (pair) {
        c.bytes = 2;
        c.blank = byte(at) == 0xA1 && byte(at + 1) == 0xA1;  // the ideographic space
        // Row 0xA3 is full-width ASCII: 0xA3A1 is '!'.
        if (byte(at) == 0xA3 && byte(at + 1) >= 0xA1) c.word = AsciiWord(byte(at + 1) - 0x80);
      }
    } else if (text.substr(at).starts_with("\xC2\xA0") ||
               text.substr(at).starts_with("\xE3\x80\x80")) {
      // A no-break or ideographic space, a separator of spaced groups.
      c.bytes = byte(at) == 0xC2 ? 2 : 3;
      c.blank = true;
    } else {
      if (byte(at) == 0xEF && at + 2 < text.size() && (byte(at + 1) & 0xC0) == 0x80 &&
          (byte(at + 2) & 0xC0) == 0x80) {
        const unsigned code = 0xF000u | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
        // U+FF01 to U+FF5E are the full-width forms of '!' to '~'.
        if (code >= 0xFF01 && code <= 0xFF5E) {
          c.word = AsciiWord(code - 0xFEE0);
          if (c.word != 0) c.bytes = 3;
        }
      }
      // A lead byte and the continuation bytes its length allows make one character; any other
      // byte, a stray continuation byte too, is one of its own, as a replacement character.
      const std::size_t length = byte(at) >= 0xC2 && byte(at) <= 0xDF   ? 2
                                 : byte(at) >= 0xE0 && byte(at) <= 0xEF ? 3
                                 : byte(at) >= 0xF0 && byte(at) <= 0xF4 ? 4
                                                                        : 1;
      if (c.bytes == 1) {
        while (c.bytes < length && at + c.bytes < text.size() &&
               (byte(at + c.bytes) & 0xC0) == 0x80)
          ++c.bytes;
      }
    }
    list.push_back(c);
    at += c.bytes;
  }
  return list;
}

inline bool OnlyDigits(std::string_view chars) {
  return chars.find_first_not_of("0123456789") == std::string_view::npos;
}

// Length and characters alone decide; a longer run is refused whole, not searched for a number
// inside it.
inline bool HasNumberShape(std::string_view chars) {
  const auto digits = OnlyDigits;
  if (chars.size() == 15) return digits(chars);
  return chars.size() == 18 && digits(chars.substr(0, 17)) &&
         (digits(chars.substr(17)) || chars[17] == 'X' || chars[17] == 'x');
}

inline std::vector<TFoundNumber> FindNumbersInCharacterList(std::string_view text,
                                                            const TFindOptions& options) {
  const std::vector<TListedCharacter> list = ListCharacters(text, options.encoding);
  struct TListedRun {
    std::size_t first = 0, end = 0;  // in the list
    std::string chars;
    bool onlyBlanksBefore = false;  // since the run before
  };
  std::vector<TListedRun> runs;
  bool onlyBlanks = false;
  for (std::size_t i = 0; i < list.size();) {
    if (list[i].word == 0) {
      onlyBlanks = onlyBlanks && list[i].blank;
      ++i;
      continue;
    }
    TListedRun run{i, i, "", onlyBlanks && !runs.empty()};
    for (; run.end < list.size() && list[run.end].word != 0; ++run.end)
      run.chars += list[run.end].word;
    i = run.end;
    runs.push_back(run);
    onlyBlanks = true;
  }
  const auto byteEnd = [&](std::size_t end) {
    return end < list.size() ? list[end].offset : text.size();
  };
  const auto isGroup = [](const TListedRun& run, std::size_t size) {
    return run.chars.size() == size && OnlyDigits(run.chars);
  };

  // A number's column is its first character's place in the list.
  std::vector<TFoundNumber> found;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const TListedRun& run = runs[r];
    const std::size_t offset = list[run.first].offset;
    // Groups of 6, 8 and 4, or 6, 4, 4 and 4, with only separators between.
    const auto spacedAs = [&](std::initializer_list<std::size_t> sizes) {
      if (!options.spaced || r + sizes.size() > runs.size()) return false;
      std::string chars;
      std::size_t k = 0;
      for (const std::size_t groupSize : sizes) {
        const TListedRun& group = runs[r + k];
        const bool last = k + 1 == sizes.size();
        if (k > 0 && !group.onlyBlanksBefore) return false;
        if (last ? group.chars.size() != groupSize : !isGroup(group, groupSize)) return false;
        chars += group.chars;
        ++k;
      }
      return HasNumberShape(chars);
    };
    const std::size_t groups = spacedAs({6, 8, 4}) ? 3 : spacedAs({6, 4, 4, 4}) ? 4 : 0;
    if (groups > 0) {
      std::string chars;
      for (std::size_t k = 0; k < groups; ++k) chars += runs[r + k].chars;
      found.push_back({offset, byteEnd(runs[r + groups - 1].end) - offset, run.first, chars});
      r += groups - 1;
    } else if (HasNumberShape(run.chars)) {
      found.push_back({offset, byteEnd(run.end) - offset, run.first, run.chars});
    }
  }
  return found;
}

}  // namespace idq::test

#include "NumberFinder.h"

#include <platform/CodePage.h>

#include <array>
#include <chrono>

#include "NumberRules.h"
#include "RegionLookup.h"

namespace idq {
namespace {

enum class TKind : unsigned char { Other, Blank, Digit, CheckX, Letter };

struct TCharacter {
  TKind kind = TKind::Other;
  char value = 0;  // the ASCII form of a digit or letter
  std::size_t bytes = 1;
  bool startsCharacter = true;  // false for a UTF-8 continuation byte
};

bool IsWord(TKind kind) { return kind >= TKind::Digit; }

constexpr TCharacter AsciiCharacter(char c) {
  if (c >= '0' && c <= '9') return {TKind::Digit, c};
  if (c == 'X' || c == 'x') return {TKind::CheckX, c};
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return {TKind::Letter, c};
  if (c == ' ' || c == '\t') return {TKind::Blank, c};
  return {TKind::Other, c};
}

// The kinds of the ASCII bytes, looked up: prose is mostly ASCII, and this is its every byte.
constexpr std::array<TKind, 128> kAsciiKinds = [] {
  std::array<TKind, 128> kinds{};
  for (std::size_t c = 0; c < kinds.size(); ++c)
    kinds[c] = AsciiCharacter(static_cast<char>(c)).kind;
  return kinds;
}();

bool IsAsciiWordByte(char c) {
  return static_cast<unsigned char>(c) < 0x80 && IsWord(kAsciiKinds[static_cast<unsigned char>(c)]);
}

// A full-width digit or letter, from its offset in U+FF10..U+FF5A (the same order as ASCII 0x30..
// 0x7A); else an other character of `bytes`.
TCharacter FullWidthCharacter(unsigned offset, std::size_t bytes) {
  TCharacter c = AsciiCharacter(static_cast<char>(0x30 + offset));
  c.bytes = bytes;
  return c;
}

TCharacter ReadCharacter(std::string_view text, std::size_t at, TTextEncoding encoding) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return {kAsciiKinds[first], static_cast<char>(first)};
  if (encoding == TTextEncoding::Gbk) {
    const std::size_t bytes = GbkCharacterLength(text, at);
    // Row 0xA3 holds full-width ASCII: 0xA3B0 is the full-width 0.
    if (bytes == 2 && first == 0xA3 && byte(at + 1) >= 0xB0 && byte(at + 1) <= 0xFA) {
      return FullWidthCharacter(byte(at + 1) - 0xB0u, 2);
    }
    return {TKind::Other, 0, bytes};
  }
  // U+FF10..U+FF3F are EF BC 90..BF, U+FF40..U+FF5A are EF BD 80..9A.
  if (first == 0xEF && at + 2 < text.size()) {
    const unsigned char second = byte(at + 1), third = byte(at + 2);
    if (second == 0xBC && third >= 0x90 && third <= 0xBF)
      return FullWidthCharacter(third - 0x90u, 3);
    if (second == 0xBD && third >= 0x80 && third <= 0x9A) {
      return FullWidthCharacter(third - 0x80u + 0x30u, 3);
    }
  }
  return {TKind::Other, 0, 1, (first & 0xC0) != 0x80};
}

bool AllDigits(std::string_view chars) {
  for (char c : chars) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// 17 digits and a digit, X or x; or 15 digits.
bool HasNumberForm(std::string_view chars) {
  if (chars.size() == 15) return AllDigits(chars);
  if (chars.size() != 18) return false;
  const char last = chars.back();
  return AllDigits(chars.substr(0, 17)) &&
         (AllDigits(chars.substr(17)) || last == 'X' || last == 'x');
}

// A run of letters and digits; only its first 18 characters are kept, a longer run is no number.
struct TRun {
  std::size_t offset = 0;
  std::size_t end = 0;
  std::size_t column = 0;
  std::size_t count = 0;
  std::array<char, 18> chars{};

  std::string_view Chars() const { return {chars.data(), count <= 18 ? count : 0}; }
};

class TFinder {
 public:
  TFinder(const TFindOptions& options, const std::function<void(const TFoundNumber&)>& found)
      : options_(options), found_(found) {}

  void Run(std::string_view text) {
    TRun run;
    bool inRun = false;
    bool onlyBlanksSinceRun = false;
    std::size_t column = 0;
    for (std::size_t at = 0; at < text.size();) {
      const TCharacter c = ReadCharacter(text, at, options_.encoding);
      if (IsWord(c.kind)) {
        if (!inRun) {
          run = TRun{at, 0, column};
          inRun = true;
          if (!onlyBlanksSinceRun) groupCount_ = 0;
        }
        if (run.count < 18) run.chars[run.count] = c.value;
        ++run.count;
        column += 1;
        at += c.bytes;
        // A run that can no longer be a number is passed over a word at a time.
        if (!CanBecomeNumber(run)) {
          run.count = 19;
          for (; at < text.size() && IsAsciiWordByte(text[at]); ++at) ++column;
        }
        continue;
      }
      if (inRun) {
        run.end = at;
        EndRun(run);
        inRun = false;
        onlyBlanksSinceRun = true;
      }
      if (c.kind != TKind::Blank) onlyBlanksSinceRun = false;
      column += c.startsCharacter ? 1 : 0;
      at += c.bytes;
    }
    if (inRun) {
      run.end = text.size();
      EndRun(run);
    }
  }

  // Whether the run, or the run and more characters, could still be a number or a group of one:
  // digits, perhaps ended by an X or x.
  static bool CanBecomeNumber(const TRun& run) {
    if (run.count > 18) return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char last = run.chars[run.count - 1];
    if (run.count >= 2 && !isDigit(run.chars[run.count - 2])) return false;
    return isDigit(last) || last == 'X' || last == 'x';
  }

 private:
  void EndRun(const TRun& run) {
    const std::string_view chars = run.Chars();
    if (options_.spaced && SpacedGroup(run, chars)) return;
    if (HasNumberForm(chars))
      found_({run.offset, run.end - run.offset, run.column, std::string(chars)});
  }

  // Collects the groups of 6, 8 and 4; true when the run was taken as the second or third.
  bool SpacedGroup(const TRun& run, std::string_view chars) {
    if (groupCount_ == 2 && chars.size() == 4) {
      std::string number = std::string(groups_[0].Chars()) + std::string(groups_[1].Chars());
      number += chars;
      groupCount_ = 0;
      if (HasNumberForm(number)) {
        found_({groups_[0].offset, run.end - groups_[0].offset, groups_[0].column, number});
        return true;
      }
    }
    if (groupCount_ == 1 && chars.size() == 8 && AllDigits(chars)) {
      groups_[groupCount_++] = run;
      return true;
    }
    groupCount_ = 0;
    if (chars.size() == 6 && AllDigits(chars)) groups_[groupCount_++] = run;
    return false;
  }

  const TFindOptions& options_;
  const std::function<void(const TFoundNumber&)>& found_;
  std::array<TRun, 2> groups_{};
  std::size_t groupCount_ = 0;
};

// The full-width form of printable ASCII `c` in the encoding: U+FF01 is the full-width '!'.
void AppendFullWidth(std::string& out, char c, TTextEncoding encoding) {
  const unsigned offset = static_cast<unsigned char>(c) - 0x21u;
  if (encoding == TTextEncoding::Gbk) {
    out += '\xA3';
    out += static_cast<char>(0xA1 + offset);
    return;
  }
  const unsigned codePoint = 0xFF01 + offset;
  out += '\xEF';
  out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

}  // namespace

void FindNumbers(std::string_view text, const TFindOptions& options,
                 const std::function<void(const TFoundNumber&)>& found) {
  TFinder(options, found).Run(text);
}

std::vector<TFoundNumber> FindNumbers(std::string_view text, const TFindOptions& options) {
  std::vector<TFoundNumber> numbers;
  FindNumbers(text, options, [&](const TFoundNumber& number) { numbers.push_back(number); });
  return numbers;
}

bool TableHoldsCode(const TDivisionTable& table, std::string_view code) {
  const std::optional<std::size_t> first = FindFirstRowContaining(table, code);
  if (!first) return false;
  for (std::size_t row = *first; row < table.RowCount(); ++row) {
    if (table.Row(row).starts_with(code)) return true;
  }
  return false;
}

bool IsRealDate(TCivilDate date) {
  using namespace std::chrono;
  return year_month_day{year(date.year), month(date.month), day(date.day)}.ok();
}

TCivilDate Today() {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
  return {static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
          static_cast<unsigned>(today.day())};
}

bool IsPlausibleNumber(std::string_view number, const TDivisionTable& table, TCivilDate today) {
  if (!HasNumberForm(number)) return false;
  std::string date;
  if (number.size() == 18) {
    const NumberUnits units = LoadNumberUnits(number);
    if (!VerifyCheckCharacter(units, ComputeCheckCharacter(units))) return false;
    date = number.substr(6, 8);
  } else {
    date = "19" + std::string(number.substr(6, 6));
  }
  const TCivilDate birth{std::stoi(date.substr(0, 4)),
                         static_cast<unsigned>(std::stoi(date.substr(4, 2))),
                         static_cast<unsigned>(std::stoi(date.substr(6, 2)))};
  return IsRealDate(birth) && birth <= today && TableHoldsCode(table, number.substr(0, 6));
}

void AppendMasked(std::string& out, std::string_view span, TTextEncoding encoding,
                  const TMaskOptions& options) {
  std::size_t total = 0;
  for (std::size_t at = 0; at < span.size();) {
    const TCharacter c = ReadCharacter(span, at, encoding);
    total += IsWord(c.kind) ? 1 : 0;
    at += c.bytes;
  }
  std::size_t index = 0;
  for (std::size_t at = 0; at < span.size();) {
    const TCharacter c = ReadCharacter(span, at, encoding);
    const bool masked =
        IsWord(c.kind) && index >= options.keepFirst && index + options.keepLast < total;
    if (!masked) {
      out.append(span.substr(at, c.bytes));
    } else if (c.bytes == 1) {
      out += options.maskChar;
    } else {
      AppendFullWidth(out, options.maskChar, encoding);
    }
    index += IsWord(c.kind) ? 1 : 0;
    at += c.bytes;
  }
}

}  // namespace idq

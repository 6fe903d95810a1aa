#include "NumberFinder.h"

#include <platform/CodePage.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "NumberRules.h"
#include "RegionLookup.h"
#include "detail/ByteScan.h"

namespace idq {
namespace {

enum class TKind : unsigned char { Other, Blank, Digit, CheckX, Letter };

struct TCharacter {
  TKind kind = TKind::Other;
  char value = 0;  // the ASCII form of a digit or letter
  std::size_t bytes = 1;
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

// A full-width digit or letter, from its offset in U+FF10..U+FF5A (the same order as ASCII 0x30..
// 0x7A); else an other character of `bytes`.
TCharacter FullWidthCharacter(unsigned offset, std::size_t bytes) {
  TCharacter c = AsciiCharacter(static_cast<char>(0x30 + offset));
  c.bytes = bytes;
  return c;
}

// Asked to be inlined: it is read at every digit and for every character of a run.
inline TCharacter ReadCharacter(std::string_view text, std::size_t at, TTextEncoding encoding) {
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
  return {TKind::Other, 0, 1};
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
  std::size_t count = 0;
  std::array<char, 18> chars{};

  std::string_view Chars() const { return {chars.data(), count <= 18 ? count : 0}; }
  bool IsGroup(std::size_t digits) const { return count == digits && AllDigits(Chars()); }
};

// Whether the run, or the run and more characters, could still be a number or a group of one:
// digits, perhaps ended by an X or x.
bool CanBecomeNumber(const TRun& run) {
  if (run.count > 18) return false;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const char last = run.chars[run.count - 1];
  if (run.count >= 2 && !isDigit(run.chars[run.count - 2])) return false;
  return isDigit(last) || last == 'X' || last == 'x';
}

// A GBK text read from its start, only ever onwards, 64 bytes at a time: a byte's meaning depends
// on every byte before it, as a second byte can be an ASCII letter or 0xA3.
struct TGbkWalk {
  std::size_t at = 0;        // where a character starts
  std::size_t column = 0;    // characters before `at`
  std::size_t previous = 0;  // where the character before `at` starts, once `at` is a target

  // Walks on to the last character that starts at or before `target`.
  void To(std::string_view text, std::size_t target) {
    if (target <= at) return;
    const detail::TGbkStarts starts = detail::FindGbkStarts(text, at, target);
    const bool startsAtTarget = !starts.endsInLead || target == text.size() ||
                                !IsGbkTrailByte(static_cast<unsigned char>(text[target]));
    if (startsAtTarget) {
      column += starts.count;
      previous = starts.last;
      at = target;
      return;
    }
    // The last character begun is a lead byte and the byte at `target`.
    column += starts.count - 1;
    at = starts.last;
  }
};

// Looks only where a digit starts: its byte is found sixteen at a time, and everything between
// two digits matters only through the character just before the next one and the characters'
// count, which are worked out when needed.
class TFinder {
 public:
  TFinder(std::string_view text, const TFindOptions& options,
          const std::function<void(const TFoundNumber&)>& found)
      : text_(text),
        encoding_(options.encoding),
        spaced_(options.spaced),
        countColumns_(options.countColumns),
        found_(found) {}

  void Run() {
    // U+FF10, the full-width 0, is EF BC 90 in UTF-8 and A3 B0 in GBK.
    const char fullWidthLead = encoding_ == TTextEncoding::Gbk ? '\xA3' : '\xEF';
    for (std::size_t at = 0;
         (at = detail::FindDigitOrByte(text_, at, fullWidthLead)) < text_.size();)
      at = Visit(at);
  }

  // Characters before `offset`; offsets asked for only grow.
  std::size_t ColumnAt(std::size_t offset) {
    if (encoding_ == TTextEncoding::Gbk) {
      gbk_.To(text_, offset);
      // The walk counts the four bytes of a four-byte character as four.
      return gbk_.column - 3 * fourByteCharacters_;
    }
    utf8Column_ += detail::CountUtf8Characters(text_, utf8ColumnAt_, offset);
    utf8ColumnAt_ = offset;
    return utf8Column_;
  }

 private:
  // Takes the run of letters and digits that the byte at `at` may start; returns where to look
  // on.
  std::size_t Visit(std::size_t at) {
    if (!StartsDigit(at)) return at + 1;
    if (FollowsWordCharacter(at)) return SkipWord(at);
    const TRun run = ReadRun(at);
    if (spaced_ && run.IsGroup(6)) return TakeSpaced(run);
    if (HasNumberForm(run.Chars())) Report(run.offset, run.end, std::string(run.Chars()));
    return run.end;
  }

  bool StartsDigit(std::size_t at) {
    if (text_[at] >= '0' && text_[at] <= '9') {
      // Never a GBK second byte, but GB18030 also has four-byte characters.
      if (encoding_ == TTextEncoding::Utf8 || at == 0 || !IsLead(at - 1)) return true;
      const unsigned place = FourBytePlace(at);
      fourByteCharacters_ += place == 4 ? 1 : 0;
      return place == 0;
    }
    if (encoding_ == TTextEncoding::Gbk) {
      const bool fullWidthDigit = at + 1 < text_.size() &&
                                  static_cast<unsigned char>(text_[at + 1]) >= 0xB0 &&
                                  static_cast<unsigned char>(text_[at + 1]) <= 0xB9;
      if (!fullWidthDigit) return false;
      gbk_.To(text_, at);
      if (gbk_.at != at) return false;  // 0xA3 was the second byte of a character
    }
    return ReadCharacter(text_, at, encoding_).kind == TKind::Digit;
  }

  // Whether the character that ends where the one at `at` starts is a letter or digit.
  bool FollowsWordCharacter(std::size_t at) {
    if (at == 0) return false;
    const auto before = static_cast<unsigned char>(text_[at - 1]);
    if (encoding_ == TTextEncoding::Utf8) {
      if (before < 0x80) return IsWord(kAsciiKinds[before]);
      // A full-width letter or digit is the only word character of more than one byte.
      if (at < 3) return false;
      const TCharacter c = ReadCharacter(text_, at - 3, encoding_);
      return c.bytes == 3 && IsWord(c.kind);
    }
    if (before < 0x40) {  // never a second byte, but perhaps the fourth of four
      if (at >= 2 && IsDigit(at - 1) && IsLead(at - 2) && FourBytePlace(at - 1) == 4) return false;
      return IsWord(kAsciiKinds[before]);
    }
    gbk_.To(text_, at);
    return IsWord(ReadCharacter(text_, gbk_.previous, encoding_).kind);
  }

  bool IsLead(std::size_t at) const { return IsGbkLeadByte(static_cast<unsigned char>(text_[at])); }
  bool IsDigit(std::size_t at) const { return text_[at] >= '0' && text_[at] <= '9'; }
  bool IsLeadAndDigit(std::size_t at) const {
    return at + 1 < text_.size() && IsLead(at) && IsDigit(at + 1);
  }

  // Where the digit at `at`, after a lead byte, stands in a GBK text read as GB18030, whose
  // four-byte characters are a lead byte, a digit, a lead byte and a digit: 2 or 4 for their
  // second or fourth byte, 0 for a digit of its own. In a chain of lead-and-digit pairs (which
  // GBK never has) the first pair that starts a character starts one of four bytes, and so on
  // by twos; a digit is asked after every digit of its chain before it.
  unsigned FourBytePlace(std::size_t at) {
    std::size_t first = at - 1;
    // A pair within the last chain, or just after it, is of that chain: a chain of emoji is
    // walked back once, not at every digit.
    const bool inLastChain = chainFirst_ != std::string_view::npos && first >= chainFirst_ &&
                             first <= chainLast_ + 2 && (first - chainFirst_) % 2 == 0;
    if (inLastChain) {
      chainLast_ = std::max(chainLast_, first);
    } else {
      while (first >= 2 && IsLeadAndDigit(first - 2)) first -= 2;
      chainLast_ = at - 1;
      if (first != chainFirst_) {
        chainFirst_ = first;
        gbk_.To(text_, first);
        // Else its lead byte is the second byte of the character before.
        chainStart_ = gbk_.at == first ? first : first + 2;
      }
    }
    if (at - 1 < chainStart_) return 0;
    if ((at - 1 - chainStart_) / 2 % 2 == 1) return 4;
    return IsLeadAndDigit(at + 1) ? 2 : 0;
  }

  // The ASCII case in line: runs of digits and letters are read a character at a time.
  TCharacter CharacterAt(std::size_t at) const {
    const auto byte = static_cast<unsigned char>(text_[at]);
    if (byte < 0x80) return {kAsciiKinds[byte], static_cast<char>(byte)};
    return ReadCharacter(text_, at, encoding_);
  }

  // Where the run of letters and digits from `at` ends.
  std::size_t SkipWord(std::size_t at) const {
    while (at < text_.size()) {
      const TCharacter c = CharacterAt(at);
      if (!IsWord(c.kind)) break;
      at += c.bytes;
    }
    return at;
  }

  TRun ReadRun(std::size_t at) const {
    TRun run{at, at};
    while (run.end < text_.size()) {
      const TCharacter c = CharacterAt(run.end);
      if (!IsWord(c.kind)) break;
      // A 19th character is counted, not kept: it makes the run no number.
      if (run.count < run.chars.size()) run.chars[run.count] = c.value;
      ++run.count;
      run.end += c.bytes;
      if (!CanBecomeNumber(run)) {
        run.count = 19;
        run.end = SkipWord(run.end);
        break;
      }
    }
    return run;
  }

  // Where the separators from `at`, a character's start, end: spaces, tabs, dashes, no-break
  // spaces (UTF-8) and ideographic spaces.
  std::size_t SkipSeparators(std::size_t at) const {
    for (;;) {
      if (at >= text_.size()) return at;
      if (text_[at] == ' ' || text_[at] == '\t' || text_[at] == '-') {
        ++at;
        continue;
      }
      const std::string_view rest = text_.substr(at);
      std::size_t wide = 0;
      if (encoding_ == TTextEncoding::Utf8) {
        wide = rest.starts_with("\xC2\xA0") ? 2 : rest.starts_with("\xE3\x80\x80") ? 3 : 0;
      } else {
        wide = rest.starts_with("\xA1\xA1") ? 2 : 0;
      }
      if (wide == 0) return at;
      at += wide;
    }
  }

  // A group of 6 digits, then after separators groups of 8 and 4, or of 4, 4 and 4, the last
  // ending a number; else the first group is an ordinary run. Returns where to look on.
  std::size_t TakeSpaced(const TRun& first) {
    // A run ends before a character that is no letter or digit: when it is no separator either,
    // the next run read is empty.
    std::string number(first.Chars());
    const TRun second = ReadRun(SkipSeparators(first.end));
    TRun last = second;
    if (second.IsGroup(8)) {
      number += second.Chars();
    } else if (second.IsGroup(4)) {
      const TRun third = ReadRun(SkipSeparators(second.end));
      if (!third.IsGroup(4)) return first.end;
      number += second.Chars();
      number += third.Chars();
      last = third;
    } else {
      return first.end;
    }
    const TRun end = ReadRun(SkipSeparators(last.end));
    if (end.count != 4) return first.end;
    number += end.Chars();
    if (!HasNumberForm(number)) return first.end;
    Report(first.offset, end.end, std::move(number));
    return end.end;
  }

  void Report(std::size_t offset, std::size_t end, std::string number) {
    found_({offset, end - offset, countColumns_ ? ColumnAt(offset) : 0, std::move(number)});
  }

  std::string_view text_;
  TTextEncoding encoding_;
  bool spaced_;
  bool countColumns_;
  const std::function<void(const TFoundNumber&)>& found_;
  TGbkWalk gbk_;
  std::size_t chainFirst_ = std::string_view::npos;  // of the last chain of lead-and-digit pairs
  std::size_t chainLast_ = 0;                        // its last pair looked at
  std::size_t chainStart_ = 0;                       // where its first four-byte character starts
  std::size_t fourByteCharacters_ = 0;               // before the last digit looked at
  std::size_t utf8ColumnAt_ = 0;
  std::size_t utf8Column_ = 0;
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

// The last place to cut a GBK text at, read from its start (a character's start), as GB18030's
// four-byte characters too: after any character but a letter or digit, a lead byte alone (the
// text may end before its second byte) or a separator of `spaced`; else after the 20th letter or
// digit of a run.
TCutPoint LastGbkCutPoint(std::string_view text, bool spaced) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto isDigit = [&](std::size_t i) { return byte(i) >= '0' && byte(i) <= '9'; };
  constexpr std::size_t kLongerThanAnyNumber = 20;
  TCutPoint cut;
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char first = byte(at);
    if (IsGbkLeadByte(first) && at + 3 < text.size() && isDigit(at + 1) &&
        IsGbkLeadByte(byte(at + 2)) && isDigit(at + 3)) {
      at += 4;
      run = 0;
      cut = {at, false};
      continue;
    }
    const TCharacter c = ReadCharacter(text, at, TTextEncoding::Gbk);
    const bool separator = c.kind == TKind::Blank || first == '-' ||
                           (c.bytes == 2 && first == 0xA1 && byte(at + 1) == 0xA1);
    at += c.bytes;
    if (IsWord(c.kind)) {
      if (++run >= kLongerThanAnyNumber) cut = {at, true};
      continue;
    }
    run = 0;
    if ((c.bytes == 1 && IsGbkLeadByte(first)) || (spaced && separator)) continue;
    cut = {at, false};
  }
  return cut;
}

}  // namespace

void FindNumbers(std::string_view text, const TFindOptions& options,
                 const std::function<void(const TFoundNumber&)>& found) {
  TFinder(text, options, found).Run();
}

std::vector<TFoundNumber> FindNumbers(std::string_view text, const TFindOptions& options) {
  std::vector<TFoundNumber> numbers;
  FindNumbers(text, options, [&](const TFoundNumber& number) { numbers.push_back(number); });
  return numbers;
}

bool IsValidText(std::string_view text, TTextEncoding encoding) {
  if (encoding == TTextEncoding::Utf8) return IsValidUtf8(text);
  // GBK's pairs alone, the most of text, are seen at once; else it is read character by
  // character for GB18030's four bytes.
  if (detail::IsPairedGbk(text)) return true;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Runs of ASCII are passed eight bytes at a time.
  const auto eightAscii = [&](std::size_t at) {
    std::uint64_t word = 0x80;
    if (at + 8 <= text.size()) std::memcpy(&word, text.data() + at, 8);
    return (word & 0x8080808080808080) == 0;
  };
  for (std::size_t at = 0; at < text.size();) {
    if (byte(at) < 0x80) {
      at += eightAscii(at) ? 8 : 1;
    } else if (GbkCharacterLength(text, at) == 2) {
      at += 2;
    } else if (at + 3 < text.size() && IsGbkLeadByte(byte(at)) && IsGbkLeadByte(byte(at + 2)) &&
               byte(at + 1) >= '0' && byte(at + 1) <= '9' && byte(at + 3) >= '0' &&
               byte(at + 3) <= '9') {
      at += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::size_t CountCharacters(std::string_view text, TTextEncoding encoding) {
  if (encoding == TTextEncoding::Utf8) return detail::CountUtf8Characters(text, 0, text.size());
  // The finder's walk over every digit counts the four-byte characters.
  const std::function<void(const TFoundNumber&)> ignore = [](const TFoundNumber&) {};
  TFinder finder(text, {.encoding = encoding}, ignore);
  finder.Run();
  return finder.ColumnAt(text.size());
}

TCutPoint LastCutPoint(std::string_view text, const TFindOptions& options, std::size_t window) {
  const std::size_t from = text.size() - std::min(window, text.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // A GBK second byte is 0x40 or above.
  const unsigned highest = options.encoding == TTextEncoding::Gbk ? 0x3F : 0x7F;
  for (std::size_t at = text.size(); at > from; --at) {
    const unsigned char before = byte(at - 1);
    if (before > highest || before == '-') continue;
    const TKind kind = kAsciiKinds[before];
    if (kind == TKind::Other || (kind == TKind::Blank && !options.spaced)) return {at, false};
  }
  if (options.encoding == TTextEncoding::Utf8 && !text.empty()) {
    // Not at the end: the bytes that follow may end its last character.
    for (std::size_t at = text.size() - 1; at > from && at >= 3; --at) {
      if (byte(at - 1) < 0x80 || (byte(at) & 0xC0) == 0x80) continue;
      const TCharacter c = ReadCharacter(text, at - 3, TTextEncoding::Utf8);
      const std::string_view before = text.substr(0, at);
      const bool wordOrBlank = (c.bytes == 3 && IsWord(c.kind)) || before.ends_with("\xC2\xA0") ||
                               before.ends_with("\xE3\x80\x80");
      if (!wordOrBlank) return {at, false};
    }
  }
  // In GBK the first ASCII byte of a run may be the second byte of a character.
  constexpr std::size_t kLongerThanAnyNumber = 20;
  const bool utf8 = options.encoding == TTextEncoding::Utf8;
  std::size_t run = 0;     // letters and digits from `at` - 1 on
  std::size_t runEnd = 0;  // where they end
  for (std::size_t at = text.size(); at > from;) {
    const unsigned char c = byte(at - 1);
    std::size_t bytes = 1;
    bool word = c < 0x80 && IsWord(kAsciiKinds[c]);
    // A full-width letter or digit ends in a continuation byte.
    if (utf8 && c >= 0x80 && at >= 3) {
      const TCharacter fullWidth = ReadCharacter(text, at - 3, TTextEncoding::Utf8);
      word = fullWidth.bytes == 3 && IsWord(fullWidth.kind);
      bytes = word ? 3 : 1;
    }
    if (word && run++ == 0) runEnd = at;
    if (!word) run = 0;
    if (run == kLongerThanAnyNumber) return {runEnd, true};
    at -= bytes;
  }
  return utf8 ? TCutPoint{} : LastGbkCutPoint(text, options.spaced);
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

TCivilDate ChinaDateAt(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const year_month_day date{floor<days>(time + hours(8))};
  return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day())};
}

TCivilDate Today() { return ChinaDateAt(std::chrono::system_clock::now()); }

void AppendWithCharacters(std::string& out, std::string_view span, TTextEncoding encoding,
                          const std::function<char(std::size_t)>& replacement) {
  std::size_t index = 0;
  for (std::size_t at = 0; at < span.size();) {
    const TCharacter c = ReadCharacter(span, at, encoding);
    const char put = IsWord(c.kind) ? replacement(index++) : '\0';
    if (put == '\0') {
      out.append(span.substr(at, c.bytes));
    } else if (c.bytes == 1) {
      out += put;
    } else {
      AppendFullWidth(out, put, encoding);
    }
    at += c.bytes;
  }
}

void AppendMasked(std::string& out, std::string_view span, TTextEncoding encoding,
                  const TMaskOptions& options) {
  std::size_t total = 0;
  for (std::size_t at = 0; at < span.size();) {
    const TCharacter c = ReadCharacter(span, at, encoding);
    total += IsWord(c.kind) ? 1 : 0;
    at += c.bytes;
  }
  AppendWithCharacters(out, span, encoding, [&](std::size_t index) {
    const bool masked = index >= options.keepFirst && index + options.keepLast < total;
    return masked ? options.maskChar : '\0';
  });
}

}  // namespace idq

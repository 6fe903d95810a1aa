#include "detail/FieldEscapes.h"

#include <platform/CodePage.h>

#include <nlohmann/json.hpp>

namespace idq {
namespace {

// The room a field of `size` bytes can take, written in each format.
std::size_t TsvRoom(std::size_t size) { return 4 * size; }  // \xHH for each byte at most

// A long text (a line of megabytes) is escaped for TSV a piece at a time, and CSV takes the room
// it needs exactly, so that the output of a line takes about as much memory as the line itself.
constexpr std::size_t kPieceBytes = 64 * 1024;

// The end of the TSV piece of `text` from `start`, where it cuts no GBK character.
std::size_t TsvPieceEnd(std::string_view text, std::size_t start, TEncoding encoding) {
  const std::size_t end = std::min(text.size(), start + kPieceBytes);
  if (encoding == TEncoding::Utf8 || end == text.size()) return end;
  std::size_t at = start;
  while (at < end) at += GbkCharacterLength(text, at);
  return at;
}

// The room of a CSV field in quotes, doubled quotes and `extra` more bytes; a short text is
// taken at its most, to spare counting.
std::size_t QuotedRoom(std::string_view text, std::size_t extra) {
  if (text.size() < kPieceBytes) return 2 * text.size() + extra;
  return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '"')) + extra;
}
std::size_t CsvRoom(std::string_view text) { return QuotedRoom(text, 2); }

// UTF-8 never uses ASCII bytes inside a character.
char* WriteTsvEscaped(char* at, std::string_view text, TEncoding encoding) {
  if (encoding == TEncoding::Utf8 && !HoldsAny(text, kTsvEscaped)) return Write(at, text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (encoding == TEncoding::Gbk && IsGbkLeadByte(byte)) {
      if (GbkCharacterLength(text, i) == 2) {
        *at++ = c;
        *at++ = text[++i];
      } else {
        constexpr char kHexDigits[] = "0123456789ABCDEF";
        *at++ = '\\';
        *at++ = 'x';
        *at++ = kHexDigits[byte >> 4];
        *at++ = kHexDigits[byte & 0xF];
      }
      continue;
    }
    if (const char letter = TsvEscapeLetter(c)) {
      *at++ = '\\';
      *at++ = letter;
    } else {
      *at++ = c;
    }
  }
  return at;
}

char* WriteInQuotes(char* at, std::string_view prefix, std::string_view text) {
  *at++ = '"';
  at = Write(at, prefix);
  for (char c : text) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

// RFC 4180; the bytes it looks at are all below 0x40, so no GBK character holds them.
char* WriteCsvQuoted(char* at, std::string_view text, const TByteSet& quoted, bool mustQuote) {
  if (!mustQuote && !HoldsAny(text, quoted)) return Write(at, text);
  return WriteInQuotes(at, {}, text);
}

// The number of digits of a text a spreadsheet would read as a number, and round or cut: digits,
// perhaps with the check character X, perhaps with blanks around them (as pasted numbers often
// have); 0 for any other text.
std::size_t NumberDigits(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
  if (text.ends_with('X') || text.ends_with('x')) text.remove_suffix(1);
  const bool digits =
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? text.size() : 0;
}

// A spreadsheet's general cell shows a number of 12 digits or more in exponent form, and keeps 15
// of its digits at most: such a field is a number to keep as text in any column.
constexpr std::size_t kLongNumberDigits = 12;

// The room a CSV field for a spreadsheet can take: quotes, an apostrophe or ="…", and doubled
// quotes.
std::size_t SpreadsheetRoom(std::string_view text) { return QuotedRoom(text, 7); }

// A number is written as the formula ="digits", which a spreadsheet shows as the text it holds
// (checked with LibreOffice Calc; the form is the usual one for Excel too). A field that a
// spreadsheet would take for a formula gets a leading apostrophe and quotes, as OWASP's advice
// on CSV injection says.
char* WriteSpreadsheetCell(char* at, std::string_view text, bool numberColumn,
                           const TByteSet& quoted, bool mustQuote) {
  const std::size_t digits = NumberDigits(text);
  if (digits >= kLongNumberDigits || (numberColumn && digits > 0)) {
    at = Write(at, "\"=\"\"");
    at = Write(at, text);
    return Write(at, "\"\"\"");
  }
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return WriteInQuotes(at, "'", text);
  }
  return WriteCsvQuoted(at, text, quoted, mustQuote);
}

}  // namespace

void AppendTsvField(TLineOutput& line, std::string_view text, TEncoding encoding) {
  for (std::size_t start = 0, end = 0; start < text.size(); start = end) {
    end = TsvPieceEnd(text, start, encoding);
    const std::string_view piece = text.substr(start, end - start);
    line.Wrote(WriteTsvEscaped(line.Room(TsvRoom(piece.size())), piece, encoding));
  }
}

bool EndsInLoneLeadByte(std::string_view gbk) {
  std::size_t at = 0;
  std::size_t last = 0;
  while (at < gbk.size()) {
    last = GbkCharacterLength(gbk, at);
    at += last;
  }
  return last == 1 && IsGbkLeadByte(static_cast<unsigned char>(gbk.back()));
}

void AppendCsvField(TLineOutput& line, std::string_view text, const TByteSet& quoted,
                    bool mustQuote) {
  line.Wrote(WriteCsvQuoted(line.Room(CsvRoom(text)), text, quoted, mustQuote));
}

void AppendSpreadsheetField(TLineOutput& line, std::string_view text, bool numberColumn,
                            const TByteSet& quoted, bool mustQuote) {
  line.Wrote(WriteSpreadsheetCell(line.Room(SpreadsheetRoom(text)), text, numberColumn, quoted,
                                  mustQuote));
}

void AppendJsonString(TLineOutput& line, std::string_view utf8, bool knownValidUtf8) {
  if (HoldsAny(utf8, kJsonEscaped) || (!knownValidUtf8 && !IsAscii(utf8))) {
    line.Append(
        nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return;
  }
  char* at = line.Room(utf8.size() + 2);
  *at++ = '"';
  at = Write(at, utf8);
  *at++ = '"';
  line.Wrote(at);
}

}  // namespace idq

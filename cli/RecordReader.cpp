/*
 * Finds where records end and splits them into fields. TRecordBoundary and ReadCsv both go by the
 * state machine in Step, so they agree on which line feeds end a CSV record; the boundary keeps
 * its state from one piece of input to the next, while ReadCsv starts afresh for each record. Next
 * takes one record off the front of the text and leaves its fields in fields_, of which the first
 * count_ are in use.
 */
#include "RecordReader.h"

#include <platform/CodePage.h>

#include <optional>

#include "detail/TsvEscapes.h"

namespace idq {
namespace {

std::optional<unsigned char> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace

TCsvScanner::TState TCsvScanner::Step(char c) {
  const auto byte = static_cast<unsigned char>(c);
  const bool secondByte = afterLeadByte_ && IsGbkTrailByte(byte);
  // A second byte never opens a pair itself. With | as the delimiter, 0x81 0x7C is one character:
  // the first byte sets the flag, and the second, though a |, is text.
  afterLeadByte_ = gbkPairs_ && !secondByte && IsGbkLeadByte(byte);
  if (state_ == kQuoted) {
    state_ = c == '"' ? kQuoteInQuoted : kQuoted;
  } else if (!secondByte && (c == delimiter_ || c == '\n')) {
    state_ = kFieldStart;
  } else if (c == '"' && state_ != kUnquoted) {
    state_ = kQuoted;  // opens a field, or "" inside one
  } else {
    // Text after a closing quote lands here too: "ab"c gives abc.
    state_ = kUnquoted;
  }
  return state_;
}

std::size_t TRecordBoundary::LastRecordEnd(std::string_view data, std::size_t scanned) {
  if (format_ != TInputFormat::Csv) {
    const std::size_t lineFeed = data.substr(scanned).rfind('\n');
    return lineFeed == std::string_view::npos ? lineFeed : scanned + lineFeed + 1;
  }
  std::size_t end = std::string_view::npos;
  for (std::size_t i = scanned; i < data.size(); ++i) {
    // Asked before Step, which replaces the state that decides it. Each byte must pass through
    // Step once, hence the start at `scanned`.
    if (csv_.EndsRecord(data[i])) end = i + 1;
    csv_.Step(data[i]);
  }
  return end;
}

std::size_t TRecordBoundary::FirstRecordEnd(std::string_view data) {
  if (format_ != TInputFormat::Csv) {
    const std::size_t lineFeed = data.find('\n');
    return lineFeed == std::string_view::npos ? lineFeed : lineFeed + 1;
  }
  for (std::size_t i = 0; i < data.size(); ++i) {
    const bool ends = csv_.EndsRecord(data[i]);
    csv_.Step(data[i]);
    if (ends) return i + 1;
  }
  return std::string_view::npos;
}

std::string& TRecordReader::NewField() {
  // May move the strings, so a pointer to an earlier field must not be used after this.
  if (count_ == fields_.size()) fields_.emplace_back();
  std::string& field = fields_[count_++];
  field.clear();
  return field;
}

void TRecordReader::PadTo(std::size_t count) {
  while (count_ < count) NewField();
}

bool TRecordReader::Next(std::string_view& rest) {
  // An empty line is still a record, with one empty field.
  if (rest.empty()) return false;
  count_ = 0;
  endedInsideQuotes_ = false;
  if (format_ == TInputFormat::Csv) {
    ReadCsv(rest);
  } else {
    ReadTsv(rest);
  }
  return true;
}

void TRecordReader::ReadCsv(std::string_view& rest) {
  std::string* field = &NewField();
  TCsvScanner scanner(delimiter_, encoding_);
  std::size_t i = 0;
  for (; i < rest.size() && !scanner.EndsRecord(rest[i]); ++i) {
    const char c = rest[i];
    const TCsvScanner::TState state = scanner.State();
    const TCsvScanner::TState next = scanner.Step(c);
    // Only a delimiter leads here, as the loop stops at a line feed outside quotes; a delimiter at
    // the record's end leaves an empty last field.
    if (next == TCsvScanner::kFieldStart) {
      field = &NewField();
    } else if (c != '"' || state == TCsvScanner::kUnquoted) {
      *field += c;
    } else if (state == TCsvScanner::kQuoteInQuoted) {
      *field += '"';  // "" inside quotes
    }
  }
  endedInsideQuotes_ = scanner.State() == TCsvScanner::kQuoted;
  // A CR outside quotes before the record's end belongs to the line end.
  if (scanner.State() == TCsvScanner::kUnquoted && field->ends_with('\r')) field->pop_back();
  rest.remove_prefix(i < rest.size() ? i + 1 : i);
}

void TRecordReader::ReadTsv(std::string_view& rest) {
  const std::size_t lineFeed = rest.find('\n');
  std::string_view line = rest.substr(0, lineFeed);
  rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
  // Cut before the escapes are read, so a CR written as \x0D stays.
  if (line.ends_with('\r')) line.remove_suffix(1);

  std::string* field = &NewField();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (encoding_ == TEncoding::Gbk && GbkCharacterLength(line, i) == 2) {
      *field += c;
      *field += line[++i];  // a second byte of a character, even a backslash
    } else if (c == '\t') {
      field = &NewField();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char escaped = line[++i];
      if (const char byte = TsvEscapedByte(escaped)) {
        *field += byte;
      } else if (escaped == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) &&
                 HexDigit(line[i + 2])) {
        *field += static_cast<char>(*HexDigit(line[i + 1]) * 16 + *HexDigit(line[i + 2]));
        // For \x41, i stands on the x: 4 * 16 + 1 gives 65, and the two digits are skipped.
        i += 2;
      } else {
        *field += '\\';  // no escape the tool writes: kept as it stands
        *field += escaped;
      }
    } else {
      *field += c;
    }
  }
}

}  // namespace idq

#include "RecordReader.h"

#include <platform/CodePage.h>

#include <optional>

namespace idq {
namespace {

// Where a CSV reader stands after a byte. A quote opens a quoted field only at a field's start;
// elsewhere it is a character like any other, as most readers take it.
enum TCsvState : unsigned char { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

TCsvState NextCsvState(TCsvState state, char c) {
  if (state == kQuoted) return c == '"' ? kQuoteInQuoted : kQuoted;
  if (c == ',' || c == '\n') return kFieldStart;
  if (c == '"' && state != kUnquoted) return kQuoted;  // opens a field, or "" inside one
  return kUnquoted;
}

bool EndsRecord(TCsvState state, char c) { return c == '\n' && state != kQuoted; }

std::optional<unsigned char> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace

std::size_t TRecordBoundary::LastRecordEnd(std::string_view data, std::size_t scanned) {
  if (format_ != TInputFormat::Csv) {
    const std::size_t lineFeed = data.substr(scanned).rfind('\n');
    return lineFeed == std::string_view::npos ? lineFeed : scanned + lineFeed + 1;
  }
  std::size_t end = std::string_view::npos;
  auto state = static_cast<TCsvState>(csvState_);
  for (std::size_t i = scanned; i < data.size(); ++i) {
    if (EndsRecord(state, data[i])) end = i + 1;
    state = NextCsvState(state, data[i]);
  }
  csvState_ = state;
  return end;
}

std::string& TRecordReader::NewField() {
  if (count_ == fields_.size()) fields_.emplace_back();
  std::string& field = fields_[count_++];
  field.clear();
  return field;
}

void TRecordReader::PadTo(std::size_t count) {
  while (count_ < count) NewField();
}

bool TRecordReader::Next(std::string_view& rest) {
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
  TCsvState state = kFieldStart;
  std::size_t i = 0;
  for (; i < rest.size() && !EndsRecord(state, rest[i]); ++i) {
    const char c = rest[i];
    const TCsvState next = NextCsvState(state, c);
    if (next == kFieldStart) {
      field = &NewField();
    } else if (c != '"' || state == kUnquoted) {
      *field += c;
    } else if (state == kQuoteInQuoted) {
      *field += '"';  // "" inside quotes
    }
    state = next;
  }
  endedInsideQuotes_ = state == kQuoted;
  // A CR outside quotes before the record's end belongs to the line end.
  if (state == kUnquoted && field->ends_with('\r')) field->pop_back();
  rest.remove_prefix(i < rest.size() ? i + 1 : i);
}

void TRecordReader::ReadTsv(std::string_view& rest) {
  const std::size_t lineFeed = rest.find('\n');
  std::string_view line = rest.substr(0, lineFeed);
  rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);

  std::string* field = &NewField();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (encoding_ == TEncoding::Gbk && i + 1 < line.size() &&
        IsGbkLeadByte(static_cast<unsigned char>(c)) &&
        IsGbkTrailByte(static_cast<unsigned char>(line[i + 1]))) {
      *field += c;
      *field += line[++i];  // a second byte of a character, even a backslash
    } else if (c == '\t') {
      field = &NewField();
    } else if (c == '\\' && i + 1 < line.size()) {
      switch (const char escaped = line[++i]) {
        case '\\':
          *field += '\\';
          break;
        case 't':
          *field += '\t';
          break;
        case 'r':
          *field += '\r';
          break;
        case 'n':
          *field += '\n';
          break;
        default:
          if (escaped == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) &&
              HexDigit(line[i + 2])) {
            *field += static_cast<char>(*HexDigit(line[i + 1]) * 16 + *HexDigit(line[i + 2]));
            i += 2;
          } else {
            *field += '\\';  // no escape the tool writes: kept as it stands
            *field += escaped;
          }
      }
    } else {
      *field += c;
    }
  }
}

}  // namespace idq

#include "RecordWriter.h"

#include <platform/CodePage.h>
#include <platform/GbkToUtf8Table.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace idq {

namespace {

// The fields of an answer, in the order they are written: one table for the header, TSV, CSV and
// JSON.
enum class TFieldValue {
  Input,        // the input text as read
  ResultText,   // a GBK text of the result
  CheckPassed,  // true or false; a JSON literal
  CheckColor,   // green or red
};

struct TOutputField {
  std::string_view name;  // in the header and as the JSON key
  TFieldValue value;
  const std::string TQueryResult::*text;  // the result text, for TFieldValue::ResultText
  bool delimited;                         // a field of TSV and CSV
  bool json;                              // a member of JSON
  bool numberColumn;                      // kept as text for a spreadsheet
};

constexpr TOutputField kOutputFields[] = {
    {"input", TFieldValue::Input, nullptr, true, true, true},
    {"upgrade_notice", TFieldValue::ResultText, &TQueryResult::UpgradeNotice, true, true, false},
    {"upgraded_number", TFieldValue::ResultText, &TQueryResult::UpgradedNumber, true, true, true},
    {"check_passed", TFieldValue::CheckPassed, nullptr, false, true, false},
    {"check_text", TFieldValue::ResultText, &TQueryResult::CheckText, true, true, false},
    {"check_color", TFieldValue::CheckColor, nullptr, true, false, false},
    {"birth_date", TFieldValue::ResultText, &TQueryResult::BirthDateText, true, true, false},
    {"sex", TFieldValue::ResultText, &TQueryResult::SexText, true, true, false},
    {"province", TFieldValue::ResultText, &TQueryResult::ProvinceText, true, true, false},
    {"locality", TFieldValue::ResultText, &TQueryResult::LocalityText, true, true, false},
};

// The text of a result field, in GBK (the words are ASCII).
std::string_view ResultTextOf(const TOutputField& field, const TQueryResult& result) {
  switch (field.value) {
    case TFieldValue::ResultText:
      return result.*field.text;
    case TFieldValue::CheckPassed:
      return result.CheckPassed ? "true" : "false";
    case TFieldValue::CheckColor:
      return result.CheckColor == clGreen ? "green" : "red";
    case TFieldValue::Input:
      break;
  }
  return {};
}

constexpr TByteSet ByteSet(std::string_view members, bool withControls) {
  TByteSet set{};
  for (char c : members) set[static_cast<unsigned char>(c)] = true;
  for (std::size_t c = 0; withControls && c < 0x20; ++c) set[c] = true;
  return set;
}

// The bytes each format escapes or quotes a field for, all of them ASCII; JSON escapes what a
// JSON string must, as the library does, and nothing else.
constexpr TByteSet kTsvEscaped = ByteSet("\\\t\r\n", false);
constexpr TByteSet kJsonEscaped = ByteSet("\"\\", true);

const TByteSet& EscapedBy(TOutputFormat format, const TByteSet& csvQuoted) {
  switch (format) {
    case TOutputFormat::Tsv:
      return kTsvEscaped;
    case TOutputFormat::Csv:
      return csvQuoted;
    case TOutputFormat::Json:
      break;
  }
  return kJsonEscaped;
}

bool HoldsAny(std::string_view text, const TByteSet& bytes) {
  return std::any_of(text.begin(), text.end(),
                     [&](char c) { return bytes[static_cast<unsigned char>(c)]; });
}

char* Write(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// Room at the end of a string for the line being written, made as each piece needs it; the
// string is cut to what was written when the line is done.
class TLineOutput {
 public:
  explicit TLineOutput(std::string& out) : out_(out), end_(out.size()) {}
  ~TLineOutput() { out_.resize(end_); }
  TLineOutput(const TLineOutput&) = delete;
  TLineOutput& operator=(const TLineOutput&) = delete;

  // Where the next `bytes` bytes at most may be written.
  char* Room(std::size_t bytes) {
    // Growing in steps of a few hundred bytes zeroes them once per line or so, not per field.
    if (out_.size() - end_ < bytes) out_.resize(end_ + std::max<std::size_t>(bytes, 512));
    return out_.data() + end_;
  }
  // The end of what was written into the last room.
  void Wrote(const char* at) { end_ = static_cast<std::size_t>(at - out_.data()); }
  void Append(std::string_view text) { Wrote(Write(Room(text.size()), text)); }
  void Put(char c) {
    *Room(1) = c;
    ++end_;
  }

 private:
  std::string& out_;
  std::size_t end_;
};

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

// In GBK a backslash can be the second byte of a character, which stays; a lead byte that starts
// no character is written as \xHH, since written as it stands it would take the backslash of a
// following escape as its second byte. UTF-8 never uses ASCII bytes inside a character.
char* WriteTsvEscaped(char* at, std::string_view text, TEncoding encoding) {
  if (encoding == TEncoding::Utf8 && !HoldsAny(text, kTsvEscaped)) return Write(at, text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (encoding == TEncoding::Gbk && IsGbkLeadByte(byte)) {
      if (i + 1 < text.size() && IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) {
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
    switch (c) {
      case '\\':
        at = Write(at, "\\\\");
        break;
      case '\t':
        at = Write(at, "\\t");
        break;
      case '\r':
        at = Write(at, "\\r");
        break;
      case '\n':
        at = Write(at, "\\n");
        break;
      default:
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
char* WriteCsvQuoted(char* at, std::string_view text, const TByteSet& quoted) {
  if (!HoldsAny(text, quoted)) return Write(at, text);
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
                           const TByteSet& quoted) {
  const std::size_t digits = NumberDigits(text);
  if (digits >= kLongNumberDigits || (numberColumn && digits > 0)) {
    at = Write(at, "\"=\"\"");
    at = Write(at, text);
    return Write(at, "\"\"\"");
  }
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return WriteInQuotes(at, "'", text);
  }
  return WriteCsvQuoted(at, text, quoted);
}

// A JSON string. A valid UTF-8 text that holds nothing to escape is written as it stands, which
// is what the library writes for it; every other text goes through the library, where invalid
// UTF-8 becomes U+FFFD.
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

}  // namespace

TRecordWriter::TRecordWriter(TOutputFormat format, TEncoding encoding, bool forSpreadsheet,
                             char csvDelimiter)
    : format_(format),
      encoding_(encoding),
      forSpreadsheet_(forSpreadsheet),
      separator_(format == TOutputFormat::Tsv ? '\t' : csvDelimiter),
      // RFC 4180 asks quotes for the delimiter, a quote and the line ends; a tab is quoted too, for
      // readers that take it for a delimiter.
      csvQuoted_(ByteSet("\"\t\r\n", false)) {
  csvQuoted_[static_cast<unsigned char>(csvDelimiter)] = true;
}

std::string_view TRecordWriter::Preamble() const {
  return forSpreadsheet_ && encoding_ == TEncoding::Utf8 ? kUtf8ByteOrderMark : "";
}

std::string TRecordWriter::HeaderLine() const {
  if (format_ == TOutputFormat::Json) return {};
  std::string line;
  for (const TOutputField& field : kOutputFields) {
    if (!field.delimited) continue;
    if (!line.empty()) line += separator_;
    line += field.name;
  }
  line += format_ == TOutputFormat::Csv ? "\r\n" : "\n";
  return line;
}

namespace {

// One answer line being written: its fields in the output format and encoding.
class TRecordLine {
 public:
  TRecordLine(std::string& out, TOutputFormat format, TEncoding encoding, bool forSpreadsheet,
              char separator, const TByteSet& csvQuoted, std::string& converted)
      : line_(out),
        format_(format),
        encoding_(encoding),
        forSpreadsheet_(forSpreadsheet),
        separator_(separator),
        csvQuoted_(csvQuoted),
        toUtf8_(format == TOutputFormat::Json || encoding == TEncoding::Utf8),
        gbkTable_(toUtf8_ ? &TGbkToUtf8Table::Get() : nullptr),
        converted_(converted) {}

  TLineOutput& Line() { return line_; }

  // A GBK text in the output encoding: itself, or its UTF-8 kept until the next call.
  std::string_view InOutputEncoding(std::string_view gbk) {
    if (!toUtf8_ || IsAscii(gbk)) return gbk;
    converted_.clear();
    AppendGbkAsUtf8(gbk, converted_);
    return converted_;
  }

  // A text already in the output encoding, as a field or a JSON string.
  void AppendText(std::string_view text, bool knownValidUtf8, bool numberColumn = false) {
    switch (format_) {
      case TOutputFormat::Tsv:
        for (std::size_t start = 0, end = 0; start < text.size(); start = end) {
          end = TsvPieceEnd(text, start, encoding_);
          const std::string_view piece = text.substr(start, end - start);
          line_.Wrote(WriteTsvEscaped(line_.Room(TsvRoom(piece.size())), piece, encoding_));
        }
        break;
      case TOutputFormat::Csv:
        if (forSpreadsheet_) {
          line_.Wrote(WriteSpreadsheetCell(line_.Room(SpreadsheetRoom(text)), text, numberColumn,
                                           csvQuoted_));
        } else {
          line_.Wrote(WriteCsvQuoted(line_.Room(CsvRoom(text)), text, csvQuoted_));
        }
        break;
      case TOutputFormat::Json:
        AppendJsonString(line_, text, knownValidUtf8);
        break;
    }
  }

  // A result text, in GBK, as a field or a JSON string in the output encoding. What a format
  // escapes are ASCII bytes of their own, which convert to themselves; a text without them is
  // converted straight into the line.
  void AppendResultText(std::string_view gbk, bool numberColumn) {
    if (toUtf8_ && !forSpreadsheet_) {
      const bool json = format_ == TOutputFormat::Json;
      char* at = line_.Room(MaxTableUtf8Size(gbk.size()) + 2);
      if (json) *at++ = '"';
      if (char* end = gbkTable_->TryWrite(at, gbk, EscapedBy(format_, csvQuoted_))) {
        if (json) *end++ = '"';
        line_.Wrote(end);
        return;
      }
    }
    AppendText(InOutputEncoding(gbk), true, numberColumn);
  }

  // A JSON member's key, after the one before.
  void AppendJsonKey(std::string_view name, bool first) {
    char* at = line_.Room(name.size() + 4);
    if (!first) *at++ = ',';
    *at++ = '"';
    at = Write(at, name);
    line_.Wrote(Write(at, "\":"));
  }

  // The members of a line's answer, and the end of the object.
  void AppendJsonMembers(std::string_view inputText, const TQueryResult& result) {
    // JSON is UTF-8 even when the input is GBK; UTF-8 input is written as it was read.
    const bool inputConverted = encoding_ == TEncoding::Gbk;
    bool first = true;
    for (const TOutputField& field : kOutputFields) {
      if (!field.json) continue;
      AppendJsonKey(field.name, first);
      first = false;
      switch (field.value) {
        case TFieldValue::Input:
          AppendText(inputConverted ? InOutputEncoding(inputText) : inputText, inputConverted);
          break;
        case TFieldValue::CheckPassed:
          line_.Append(ResultTextOf(field, result));
          break;
        default:
          AppendResultText(ResultTextOf(field, result), false);
      }
    }
    line_.Append("}\n");
  }

  // The fields after the input, each after a separator, and the line end.
  void AppendResultFields(const TQueryResult& result) {
    for (const TOutputField& field : kOutputFields) {
      if (!field.delimited || field.value == TFieldValue::Input) continue;
      line_.Put(separator_);
      AppendResultText(ResultTextOf(field, result), field.numberColumn);
    }
    line_.Append(format_ == TOutputFormat::Csv ? "\r\n" : "\n");
  }

 private:
  TLineOutput line_;
  TOutputFormat format_;
  TEncoding encoding_;
  bool forSpreadsheet_;
  char separator_;
  const TByteSet& csvQuoted_;
  bool toUtf8_;
  const TGbkToUtf8Table* gbkTable_;
  std::string& converted_;
};

}  // namespace

void TRecordWriter::AppendRecord(std::string& out, std::string_view inputText,
                                 const TQueryResult& result) {
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  if (format_ == TOutputFormat::Json) {
    record.Line().Put('{');
    record.AppendJsonMembers(inputText, result);
    return;
  }
  record.AppendText(inputText, false, true);
  record.AppendResultFields(result);
}

void TRecordWriter::AppendRecord(std::string& out, std::span<const std::string> fields,
                                 std::size_t column, const TQueryResult& result) {
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  TLineOutput& line = record.Line();
  if (format_ == TOutputFormat::Json) {
    const bool converted = encoding_ == TEncoding::Gbk;
    line.Append("{\"record\":[");
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) line.Put(',');
      record.AppendText(converted ? record.InOutputEncoding(fields[i]) : fields[i], converted);
    }
    line.Append("],");
    record.AppendJsonMembers(fields[column], result);
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.Put(separator_);
    record.AppendText(fields[i], false, i == column);
  }
  // The input is the field `column`, so the result fields follow the record's own.
  record.AppendResultFields(result);
}

void TRecordWriter::AppendHeader(std::string& out, std::span<const std::string> names) {
  if (format_ == TOutputFormat::Json) return;
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) record.Line().Put(separator_);
    record.AppendText(names[i], false);
  }
  for (const TOutputField& field : kOutputFields) {
    if (!field.delimited || field.value == TFieldValue::Input) continue;
    record.Line().Put(separator_);
    record.Line().Append(field.name);
  }
  record.Line().Append(format_ == TOutputFormat::Csv ? "\r\n" : "\n");
}

}  // namespace idq

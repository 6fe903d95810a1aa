#include "RecordWriter.h"

#include <platform/CodePage.h>
#include <platform/GbkOutput.h>

#include <algorithm>

#include "detail/FieldEscapes.h"
#include "detail/LineOutput.h"

namespace idq {

namespace {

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

// CSV ends its lines with CR LF, as RFC 4180 says; TSV and JSON lines with LF.
std::string_view LineEnd(TOutputFormat format) {
  return format == TOutputFormat::Csv ? "\r\n" : "\n";
}

}  // namespace

TRecordWriter::TRecordWriter(TOutputFormat format, TEncoding encoding, bool forSpreadsheet,
                             char csvDelimiter, std::span<const TAnswerField* const> fields)
    : format_(format),
      encoding_(encoding),
      forSpreadsheet_(forSpreadsheet),
      separator_(format == TOutputFormat::Tsv ? '\t' : csvDelimiter),
      // RFC 4180 asks quotes for the delimiter, a quote and the line ends; a tab is quoted too, for
      // readers that take it for a delimiter.
      csvQuoted_(ByteSet("\"\t\r\n", false)) {
  csvQuoted_[static_cast<unsigned char>(csvDelimiter)] = true;
  for (const TAnswerField& field : kAnswerFields) {
    if ((field.faces & kJsonFace) == 0) continue;
    jsonKeys_.push_back((jsonFields_.empty() ? "{\"" : ",\"") + std::string(field.name) + "\":");
    jsonFields_.push_back(&field);
  }
  lineFields_.assign(fields.begin(), fields.end());
  recordFields_ = lineFields_;
  if (fields.empty()) {
    // The input is the record's own field, so a record is followed by the others.
    for (const TAnswerField& field : kAnswerFields) {
      if ((field.faces & kDelimitedFace) == 0) continue;
      lineFields_.push_back(&field);
      if (field.type != TFieldType::Input) recordFields_.push_back(&field);
    }
  }
}

bool TRecordWriter::WritesProgramFields() const {
  const auto program = [](const TAnswerField* field) {
    return (field->traits & kProgramTrait) != 0;
  };
  if (format_ == TOutputFormat::Json) {
    return std::any_of(kAnswerFields.begin(), kAnswerFields.end(), [&](const TAnswerField& f) {
      return (f.faces & kJsonFace) != 0 && program(&f);
    });
  }
  return std::any_of(lineFields_.begin(), lineFields_.end(), program) ||
         std::any_of(recordFields_.begin(), recordFields_.end(), program);
}

std::string_view TRecordWriter::Preamble() const {
  return forSpreadsheet_ && encoding_ == TEncoding::Utf8 ? kUtf8ByteOrderMark : "";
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
        output_(format == TOutputFormat::Json || encoding == TEncoding::Utf8),
        converted_(converted) {}

  TLineOutput& Line() { return line_; }

  // A GBK text in the output encoding: itself, or its UTF-8 kept until the next call.
  std::string_view InOutputEncoding(std::string_view gbk) {
    return output_.Converted(gbk, converted_);
  }

  // A text already in the output encoding, as a field or a JSON string.
  void AppendText(std::string_view text, bool knownValidUtf8, bool numberColumn = false) {
    switch (format_) {
      case TOutputFormat::Tsv:
        AppendTsvField(line_, text, encoding_);
        break;
      case TOutputFormat::Csv: {
        const bool mustQuote = encoding_ == TEncoding::Gbk &&
                               static_cast<unsigned char>(separator_) >= 0x40 &&
                               EndsInLoneLeadByte(text);
        if (forSpreadsheet_) {
          AppendSpreadsheetField(line_, text, numberColumn, csvQuoted_, mustQuote);
        } else {
          AppendCsvField(line_, text, csvQuoted_, mustQuote);
        }
        break;
      }
      case TOutputFormat::Json:
        AppendJsonString(line_, text, knownValidUtf8);
        break;
    }
  }

  // A result text, in GBK, as a field or a JSON string in the output encoding. What a format
  // escapes are ASCII bytes of their own, which convert to themselves; a text without them is
  // converted straight into the line.
  void AppendResultText(std::string_view gbk, bool numberColumn) {
    if (output_.ToUtf8() && !forSpreadsheet_) {
      const bool json = format_ == TOutputFormat::Json;
      char* at = line_.Room(output_.MaxSize(gbk.size()) + 2);
      if (json) *at++ = '"';
      if (char* end = output_.TryWrite(at, gbk, EscapedBy(format_, csvQuoted_))) {
        if (json) *end++ = '"';
        line_.Wrote(end);
        return;
      }
    }
    AppendText(InOutputEncoding(gbk), true, numberColumn);
  }

  // The JSON line of the answer to `inputText` written straight, as nearly every line is: the
  // members of `fields`, each after its key. False, the line left unwritten, for input that is not
  // plain ASCII or a text with a byte JSON escapes or that the table cannot convert, which
  // AppendJsonMembers writes. (TSV and CSV gain nothing from such a way of their own.)
  bool TryAppendPlainJson(std::span<const TAnswerField* const> fields,
                          std::span<const std::string> keys, std::string_view inputText,
                          const TAnswer& answer) {
    if (HoldsAny(inputText, kJsonEscaped) || !IsAscii(inputText)) return false;
    const std::size_t start = line_.Size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const TAnswerField& field = *fields[i];
      const std::string_view text =
          field.type == TFieldType::Input ? inputText : field.value(answer).text;
      // Quotes, or "null" for an empty date.
      char* at = line_.Room(keys[i].size() + output_.MaxSize(text.size()) + 4);
      at = Write(at, keys[i]);
      if (text.empty() && (field.type == TFieldType::Date || field.type == TFieldType::Year)) {
        line_.Wrote(Write(at, "null"));
        continue;
      }
      const bool quoted = field.type != TFieldType::Flag && field.type != TFieldType::Year;
      if (quoted) *at++ = '"';
      at = field.type == TFieldType::Input ? Write(at, text)
                                           : output_.TryWrite(at, text, kJsonEscaped);
      if (at == nullptr) {
        line_.CutTo(start);
        return false;
      }
      if (quoted) *at++ = '"';
      line_.Wrote(at);
    }
    line_.Append("}\n");
    return true;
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
  void AppendJsonMembers(std::string_view inputText, const TAnswer& answer) {
    AppendJsonMembersAfter(inputText, answer, true);
  }

  // The members of a line's answer, the first after others unless `first`, and the end of the
  // object.
  void AppendJsonMembersAfter(std::string_view inputText, const TAnswer& answer,
                              bool first = false) {
    // JSON is UTF-8 even when the input is GBK; UTF-8 input is written as it was read.
    const bool inputConverted = encoding_ == TEncoding::Gbk;
    for (const TAnswerField& field : kAnswerFields) {
      if ((field.faces & kJsonFace) == 0) continue;
      AppendJsonKey(field.name, first);
      first = false;
      switch (field.type) {
        case TFieldType::Input:
          AppendText(inputConverted ? InOutputEncoding(inputText) : inputText, inputConverted);
          break;
        case TFieldType::Flag:
          line_.Append(field.value(answer).text);
          break;
        case TFieldType::Text:
        case TFieldType::Color:
        case TFieldType::Word:
          AppendResultText(field.value(answer).text, false);
          break;
        case TFieldType::Date:
        case TFieldType::Year: {
          const std::string_view text = field.value(answer).text;
          if (text.empty()) {
            line_.Append("null");
          } else if (field.type == TFieldType::Year) {
            line_.Append(text);
          } else {
            AppendResultText(text, false);
          }
          break;
        }
      }
    }
    line_.Put('}');
    line_.Append(LineEnd(format_));
  }

  // Fields of TSV or CSV, each after a separator but the first; `column` is the one that holds
  // the number, if any.
  void AppendFields(std::span<const std::string> fields, std::size_t column) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) line_.Put(separator_);
      AppendText(fields[i], false, i == column);
    }
  }

  // The fields, each after a separator (the first too unless `first`), then the line end: the
  // input text and the answer's texts, or for a header without an answer, the fields' names.
  void AppendAnswerFields(std::span<const TAnswerField* const> fields, std::string_view inputText,
                          const TAnswer* answer, bool first) {
    AppendAnswerFieldsOnly(fields, inputText, answer, first);
    line_.Append(LineEnd(format_));
  }

  // The same without the line end.
  void AppendAnswerFieldsOnly(std::span<const TAnswerField* const> fields,
                              std::string_view inputText, const TAnswer* answer, bool first) {
    for (const TAnswerField* field : fields) {
      if (!first) line_.Put(separator_);
      first = false;
      if (answer == nullptr) {
        line_.Append(field->name);
      } else if (field->type == TFieldType::Input) {
        AppendText(inputText, false, true);
      } else {
        AppendResultText(field->value(*answer).text, (field->traits & kDigitsTrait) != 0);
      }
    }
  }

 private:
  TLineOutput line_;
  TOutputFormat format_;
  TEncoding encoding_;
  bool forSpreadsheet_;
  char separator_;
  const TByteSet& csvQuoted_;
  TGbkOutput output_;
  std::string& converted_;
};

}  // namespace

std::string TRecordWriter::HeaderLine() {
  if (format_ == TOutputFormat::Json) return {};
  std::string line;
  {
    // The line is whole once its writer is gone.
    TRecordLine record(line, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_,
                       converted_);
    record.AppendAnswerFields(lineFields_, {}, nullptr, true);
  }
  return line;
}

void TRecordWriter::AppendRecord(std::string& out, std::string_view inputText,
                                 const TAnswer& answer) {
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  if (format_ == TOutputFormat::Json) {
    if (record.TryAppendPlainJson(jsonFields_, jsonKeys_, inputText, answer)) return;
    record.Line().Put('{');
    record.AppendJsonMembers(inputText, answer);
    return;
  }
  record.AppendAnswerFields(lineFields_, inputText, &answer, true);
}

void TRecordWriter::AppendRecord(std::string& out, std::span<const std::string> fields,
                                 std::size_t column, const TAnswer& answer) {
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
    record.AppendJsonMembers(fields[column], answer);
    return;
  }
  record.AppendFields(fields, column);
  record.AppendAnswerFields(recordFields_, fields[column], &answer, fields.empty());
}

void TRecordWriter::AppendFoundRecord(std::string& out, const TFoundRecord& found,
                                      const TAnswer* answer) {
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  TLineOutput& line = record.Line();
  const std::string offset = std::to_string(found.offset), end = std::to_string(found.end);
  const std::string lineNumber = std::to_string(found.line), column = std::to_string(found.column);
  // The candidate is in the output encoding: JSON's is UTF-8, but what it read as GBK.
  const bool converted = encoding_ == TEncoding::Gbk;
  if (format_ == TOutputFormat::Json) {
    const std::string file(found.file);
    line.Append("{\"file\":");
    record.AppendText(converted ? record.InOutputEncoding(file) : file, converted);
    line.Append(",\"line\":" + lineNumber + ",\"offset\":" + offset + ",\"end\":" + end +
                ",\"column\":" + column + ",\"candidate\":");
    record.AppendText(converted ? record.InOutputEncoding(found.candidate) : found.candidate,
                      converted);
    line.Append(std::string(",\"plausible\":") + (found.plausible ? "true" : "false") +
                ",\"confidence\":\"" + std::string(found.confidence) + "\"");
    if (answer == nullptr) {
      line.Append("}");
      line.Append(LineEnd(format_));
      return;
    }
    record.AppendJsonMembersAfter(found.candidate, *answer);
    return;
  }
  const std::array<std::string, 6> fields = {
      std::string(found.file),           lineNumber, offset, column, std::string(found.candidate),
      found.plausible ? "true" : "false"};
  record.AppendFields(fields, 4);
  if (answer != nullptr)
    record.AppendAnswerFieldsOnly(recordFields_, found.candidate, answer, false);
  line.Put(separator_);
  record.AppendText(end, true);
  line.Put(separator_);
  record.AppendText(found.confidence, true);
  line.Append(LineEnd(format_));
}

void TRecordWriter::AppendFoundHeader(std::string& out, bool withAnswer) {
  if (format_ == TOutputFormat::Json) return;
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  static const std::array<std::string, 6> names = {"file",   "line",      "offset",
                                                   "column", "candidate", "plausible"};
  record.AppendFields(names, names.size());
  if (withAnswer) record.AppendAnswerFieldsOnly(recordFields_, {}, nullptr, false);
  record.Line().Put(separator_);
  record.Line().Append("end");
  record.Line().Put(separator_);
  record.Line().Append("confidence");
  record.Line().Append(LineEnd(format_));
}

void TRecordWriter::AppendHeader(std::string& out, std::span<const std::string> names) {
  if (format_ == TOutputFormat::Json) return;
  TRecordLine record(out, format_, encoding_, forSpreadsheet_, separator_, csvQuoted_, converted_);
  record.AppendFields(names, names.size());
  record.AppendAnswerFields(recordFields_, {}, nullptr, names.empty());
}

}  // namespace idq

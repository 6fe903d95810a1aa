#include "detail/Chunk.h"

#include <core/Query.h>
#include <platform/CodePage.h>

#include <algorithm>

namespace idq {

TChunkAnswerer::TChunkAnswerer(TEncoding encoding, TOutputFormat format, bool forSpreadsheet,
                               const TDivisionTable& table)
    : encoding_(encoding),
      format_(format),
      table_(table),
      writer_(format, encoding, forSpreadsheet) {}

void TChunkAnswerer::Answer(TChunk& chunk) {
  chunk.output.clear();
  chunk.reported.clear();
  if (chunk.layout.format == TInputFormat::Lines) {
    AnswerLines(chunk);
  } else {
    AnswerRecords(chunk);
  }
}

std::string_view TChunkAnswerer::QueryText(std::string_view text, std::size_t index,
                                           std::size_t field, TChunk& chunk) {
  if (encoding_ == TEncoding::Gbk || IsAscii(text)) return text;
  bool invalid = false;
  gbk_ = Utf8ToGbk(text, &invalid);
  if (invalid) chunk.reported.push_back({index, TInputProblem::InvalidUtf8, field});
  return gbk_;
}

void TChunkAnswerer::CheckFields(std::span<const std::string> fields, std::size_t column,
                                 std::size_t index, TChunk& chunk) const {
  if (encoding_ == TEncoding::Gbk) return;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != column && !IsAscii(fields[i]) && !IsValidUtf8(fields[i])) {
      chunk.reported.push_back({index, TInputProblem::InvalidUtf8, i});
    }
  }
}

void TChunkAnswerer::AnswerLines(TChunk& chunk) {
  std::string_view rest = chunk.input;
  std::size_t index = 0;
  for (; !rest.empty(); ++index) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    writer_.AppendRecord(chunk.output, line,
                         QueryIdNumber(QueryText(line, index, 0, chunk), table_));
  }
  chunk.recordCount = index;
}

void TChunkAnswerer::AnswerRecords(TChunk& chunk) {
  const TInputLayout& layout = chunk.layout;
  TRecordReader reader(layout.format, encoding_);
  std::string_view rest = chunk.input;
  std::size_t index = 0;
  const std::size_t width = std::max(layout.width, layout.column + 1);
  if (layout.header && chunk.startsInput && reader.Next(rest)) {
    reader.PadTo(width);  // the result names stand above the results
    // JSON has no line for the header, so its names are written nowhere.
    if (format_ != TOutputFormat::Json) CheckFields(reader.Fields(), width, index, chunk);
    writer_.AppendHeader(chunk.output, reader.Fields());
    ++index;
  }
  for (; reader.Next(rest); ++index) {
    // A record without the column is answered all the same, padded so that its answer stands
    // where the others' do.
    if (reader.EndedInsideQuotes()) {
      chunk.reported.push_back({index, TInputProblem::UnclosedQuote});
    }
    if (reader.Fields().size() <= layout.column) {
      chunk.reported.push_back({index, TInputProblem::MissingColumn});
    }
    reader.PadTo(width);
    std::span<const std::string> fields = reader.Fields();
    // A record wider than its header is cut to it, so that a reader by name finds each result
    // field where the header puts it; JSON names its members and keeps every field.
    if (layout.header && fields.size() > width) {
      chunk.reported.push_back({index, TInputProblem::WiderThanHeader, fields.size()});
      if (format_ != TOutputFormat::Json) fields = fields.first(width);
    }
    CheckFields(fields, layout.column, index, chunk);
    const std::string_view text = fields[layout.column];
    writer_.AppendRecord(chunk.output, fields, layout.column,
                         QueryIdNumber(QueryText(text, index, layout.column, chunk), table_));
  }
  chunk.recordCount = index;
}

}  // namespace idq

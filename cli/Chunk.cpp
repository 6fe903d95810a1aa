#include "detail/Chunk.h"

#include <core/Answer.h>
#include <data/BuiltInCodes.h>
#include <platform/CodePage.h>

#include <algorithm>

namespace idq {
namespace {

// A buffer that a long line made larger than this is let go once it has served, so that the
// memory a line takes is about that of its text and its answer.
constexpr std::size_t kKeptBufferBytes = 1 << 20;

void ReleaseIfLarge(std::string& buffer) {
  if (buffer.capacity() > kKeptBufferBytes) std::string().swap(buffer);
}

}  // namespace

TChunkAnswerer::TChunkAnswerer(TEncoding encoding, TOutputFormat format, bool forSpreadsheet,
                               char csvDelimiter, const TDivisionTable& table,
                               std::span<const TAnswerField* const> fields)
    : encoding_(encoding),
      format_(format),
      csvDelimiter_(csvDelimiter),
      table_(table),
      today_(Today()),
      writer_(format, encoding, forSpreadsheet, csvDelimiter, fields),
      history_(writer_.WritesProgramFields() ? &BuiltInCodeHistory() : nullptr) {}

void TChunkAnswerer::Answer(TChunk& chunk) {
  chunk.output.clear();
  // For a long line, room for the answer's copy of it and then some (the room a writer asks for
  // a piece of a long field), so that the answer is not copied as it grows; room not written
  // takes no memory.
  if (chunk.input.size() > kKeptBufferBytes) {
    chunk.output.reserve(chunk.input.size() + kKeptBufferBytes);
  }
  chunk.reported.clear();
  if (chunk.tooLong) {
    chunk.reported.push_back({0, TInputProblem::TooLong});
    chunk.recordCount = 1;
    return;
  }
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

bool TChunkAnswerer::TooLong(std::size_t bytes, std::size_t index, TChunk& chunk) const {
  if (bytes <= chunk.layout.maxRecordBytes) return false;
  chunk.reported.push_back({index, TInputProblem::TooLong});
  return true;
}

void TChunkAnswerer::AnswerLines(TChunk& chunk) {
  std::string_view rest = chunk.input;
  std::size_t index = 0;
  for (; !rest.empty(); ++index) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (TooLong(line.size(), index, chunk)) continue;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const TAnswer answer =
        AnswerIdNumber(QueryText(line, index, 0, chunk), table_, history_, today_);
    ReleaseIfLarge(gbk_);
    writer_.AppendRecord(chunk.output, line, answer);
  }
  chunk.recordCount = index;
}

void TChunkAnswerer::AnswerRecords(TChunk& chunk) {
  const TInputLayout& layout = chunk.layout;
  TRecordReader reader(layout.format, encoding_, csvDelimiter_);
  std::string_view rest = chunk.input;
  std::size_t index = 0;
  const std::size_t width = std::max(layout.width, layout.column + 1);
  std::size_t before = rest.size();
  // The bytes of the record just read, without its line feed.
  const auto recordBytes = [&] {
    const std::size_t bytes = before - rest.size();
    before = rest.size();
    return bytes > 0 && chunk.input[chunk.input.size() - rest.size() - 1] == '\n' ? bytes - 1
                                                                                  : bytes;
  };
  if (layout.header && chunk.startsInput && reader.Next(rest)) {
    if (!TooLong(recordBytes(), index, chunk)) {
      reader.PadTo(width);  // the result names stand above the results
      // JSON has no line for the header, so its names are written nowhere.
      if (format_ != TOutputFormat::Json) CheckFields(reader.Fields(), width, index, chunk);
      writer_.AppendHeader(chunk.output, reader.Fields());
    }
    ++index;
  }
  for (; reader.Next(rest); ++index) {
    if (TooLong(recordBytes(), index, chunk)) continue;
    // The fields are copies: a chunk of one long record has served.
    if (rest.empty()) ReleaseIfLarge(chunk.input);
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
    const TAnswer answer = AnswerIdNumber(
        QueryText(fields[layout.column], index, layout.column, chunk), table_, history_, today_);
    ReleaseIfLarge(gbk_);
    writer_.AppendRecord(chunk.output, fields, layout.column, answer);
  }
  chunk.recordCount = index;
}

}  // namespace idq

/*
 * Answers one chunk of input, line by line or record by record as its layout says, into output
 * text and a list of problems. Both paths pass the queried text through QueryText, which hands
 * QueryIdNumber GBK, and append through one writer. A reported problem does not stop its record
 * from being answered.
 */
#include <core/Query.h>
#include <platform/CodePage.h>

#include <algorithm>

#include "Chunk.h"

namespace idq {

TChunkAnswerer::TChunkAnswerer(TEncoding encoding, TOutputFormat format, bool forSpreadsheet,
                               const TDivisionTable& table)
    : encoding_(encoding), table_(table), writer_(format, encoding, forSpreadsheet) {}

void TChunkAnswerer::Answer(TChunk& chunk) {
  chunk.output.clear();
  chunk.reported.clear();
  if (chunk.layout.format == TInputFormat::Lines) {
    AnswerLines(chunk);
  } else {
    AnswerRecords(chunk);
  }
}

// The view may point into gbk_, which the next conversion overwrites, so use it before then. ASCII
// reads the same in both encodings and needs no conversion.
std::string_view TChunkAnswerer::QueryText(std::string_view text, std::size_t index,
                                           TChunk& chunk) {
  if (encoding_ == TEncoding::Gbk || IsAscii(text)) return text;
  bool invalid = false;
  gbk_ = Utf8ToGbk(text, &invalid);
  if (invalid) chunk.reported.push_back({index, TInputProblem::InvalidUtf8});
  return gbk_;
}

void TChunkAnswerer::AnswerLines(TChunk& chunk) {
  std::string_view rest = chunk.input;
  std::size_t index = 0;
  for (; !rest.empty(); ++index) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 and repeat an unterminated last line forever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    writer_.AppendRecord(chunk.output, line, QueryIdNumber(QueryText(line, index, chunk), table_));
  }
  chunk.recordCount = index;
}

void TChunkAnswerer::AnswerRecords(TChunk& chunk) {
  const TInputLayout& layout = chunk.layout;
  TRecordReader reader(layout.format, encoding_);
  std::string_view rest = chunk.input;
  std::size_t index = 0;
  // Width 2 with column 4 gives 5, so the queried field exists after padding.
  const std::size_t width = std::max(layout.width, layout.column + 1);
  if (layout.header && chunk.startsInput && reader.Next(rest)) {
    reader.PadTo(width);  // the result names stand above the results
    writer_.AppendHeader(chunk.output, reader.Fields());
    // The header takes index 0, so problems in the first data record carry index 1.
    ++index;
  }
  for (; reader.Next(rest); ++index) {
    // A record without the column is answered all the same, padded so that its answer stands
    // where the others' do.
    if (reader.EndedInsideQuotes()) {
      chunk.reported.push_back({index, TInputProblem::UnclosedQuote});
    }
    // Tested before PadTo, which would hide the missing column.
    if (reader.Fields().size() <= layout.column) {
      chunk.reported.push_back({index, TInputProblem::MissingColumn});
    }
    reader.PadTo(width);
    const std::string_view text = reader.Fields()[layout.column];
    writer_.AppendRecord(chunk.output, reader.Fields(), layout.column,
                         QueryIdNumber(QueryText(text, index, chunk), table_));
  }
  chunk.recordCount = index;
}

}  // namespace idq

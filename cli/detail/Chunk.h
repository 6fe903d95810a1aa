#pragma once

// A chunk: whole lines or records of one input, and their answers once a thread is done with
// them. Chunks are answered in any order and written in the order they were read.

#include <core/DivisionTable.h>
#include <platform/WorkPool.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RecordReader.h"
#include "RecordWriter.h"

namespace idq {

// How the records of one input are read.
struct TInputLayout {
  TInputFormat format = TInputFormat::Lines;
  std::size_t column = 0;                 // the field that holds the number, counted from 0
  std::size_t width = 1;                  // a shorter record gets empty fields up to this many
  bool header = false;                    // the input's first record names its fields
  std::size_t maxRecordBytes = SIZE_MAX;  // a longer line or record is reported and left out
};

// What is reported on standard error about a line or record that was answered all the same.
enum class TInputProblem { InvalidUtf8, MissingColumn, UnclosedQuote, WiderThanHeader, TooLong };

struct TReportedRecord {
  std::size_t index;  // of the record in its chunk, from 0
  TInputProblem problem;
  // InvalidUtf8 in a record: the field, from 0; WiderThanHeader: the record's number of fields.
  std::size_t detail = 0;
};

struct TChunk {
  // Each line or record ends in '\n', except the last of an input that lacks it.
  std::string input;
  // The input is the start of one record longer than the layout allows; the rest is dropped.
  bool tooLong = false;
  bool startsInput = false;
  std::string_view inputName;
  TInputLayout layout;
  std::string output;
  std::size_t recordCount = 0;
  std::vector<TReportedRecord> reported;
  TWorkPool::TJob answering;
};

// Answers chunks: queries every line or record and formats its answer. One per thread at a time.
class TChunkAnswerer {
 public:
  // `csvDelimiter` is that of CSV input and output.
  // `fields` are those of TSV and CSV output; none for the default ones.
  TChunkAnswerer(TEncoding encoding, TOutputFormat format, bool forSpreadsheet, char csvDelimiter,
                 const TDivisionTable& table, std::span<const TAnswerField* const> fields = {});

  void Answer(TChunk& chunk);

 private:
  // The text to query in GBK; reports invalid UTF-8 as record `index`, in its field `field`.
  std::string_view QueryText(std::string_view text, std::size_t index, std::size_t field,
                             TChunk& chunk);
  // Reports each field but `column` that is not valid UTF-8, in UTF-8 input.
  void CheckFields(std::span<const std::string> fields, std::size_t column, std::size_t index,
                   TChunk& chunk) const;
  // True, after reporting it, when the record `index`, of `bytes` bytes with its line end, is
  // longer than the layout allows.
  bool TooLong(std::size_t bytes, std::size_t index, TChunk& chunk) const;
  void AnswerLines(TChunk& chunk);
  void AnswerRecords(TChunk& chunk);

  TEncoding encoding_;
  TOutputFormat format_;
  char csvDelimiter_;
  const TDivisionTable& table_;
  TCivilDate today_;  // for every answer, so that a run gives the same validity throughout
  TRecordWriter writer_;
  const TCodeHistory* history_;  // none when no field written needs it
  std::string gbk_;
};

}  // namespace idq

#pragma once

#include <core/DivisionTable.h>
#include <core/NumberFinder.h>

#include <iosfwd>
#include <string>
#include <string_view>

#include "RecordWriter.h"
#include "Settings.h"
#include "System.h"

namespace idq {

// Finds the numbers in running text line by line, a line longer than --max-record-bytes in
// pieces, so that memory stays bounded: for each, one record of where it is and its answer
// (--find), or the text copied with the numbers' middles masked (--mask).
class TTextScan {
 public:
  TTextScan(const TSettings& settings, const TDivisionTable& table, std::ostream& out);

  // The header record of --find, naming the fields.
  void WriteHeader();
  // Reads the whole input; throws as TByteSource::Read does, after writing the lines read. An
  // input whose last line has no end is kept apart from the next input's first line.
  void Scan(TByteSource& source, std::string_view name);
  // Writes what is gathered and flushes it; throws TFatalError when that fails.
  void Finish();
  // Whether --find wrote a record.
  bool FoundAny() const { return foundAny_; }

 private:
  // Scans `text`, a whole line or a piece of one that `endsLine` tells.
  void ScanText(std::string_view text, bool endsLine);
  // Scans and drops the part of the unended line `pending` before its last cut point.
  void ScanPiece(std::string& pending);
  void Write(bool flush);

  const TSettings& settings_;
  const TDivisionTable& table_;
  std::ostream& out_;
  TFindOptions findOptions_;
  TCivilDate today_;
  TRecordWriter writer_;
  std::string_view name_;
  std::string output_;
  std::size_t lineNumber_ = 0;
  bool inLine_ = false;         // a piece of the line was scanned, but not its end
  bool pieceInWord_ = false;    // the piece being scanned starts inside a run of letters and digits
  std::size_t textOffset_ = 0;  // of the text being scanned, in its input
  std::size_t lineColumn_ = 0;  // characters of the line before the text being scanned
  bool unendedLine_ = false;    // the last input's output ended without a line end
  bool foundAny_ = false;
};

}  // namespace idq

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

// Finds the numbers in running text line by line, so that memory grows with the longest line
// only: for each, one record of where it is and its answer (--find), or the text copied with the
// numbers' middles masked (--mask).
class TTextScan {
 public:
  TTextScan(const TSettings& settings, const TDivisionTable& table, std::ostream& out);

  // The header record of --find, naming the fields.
  void WriteHeader();
  // Reads the whole input; throws as TByteSource::Read does, after writing the lines read.
  void Scan(TByteSource& source, std::string_view name);
  // Whether --find wrote a record.
  bool FoundAny() const { return foundAny_; }

 private:
  void ScanLine(std::string_view line, std::string& output);

  const TSettings& settings_;
  const TDivisionTable& table_;
  std::ostream& out_;
  TFindOptions findOptions_;
  TCivilDate today_;
  TRecordWriter writer_;
  std::string_view name_;
  std::size_t lineNumber_ = 0;
  std::size_t lineOffset_ = 0;  // of the line being scanned, in its input
  bool foundAny_ = false;
};

}  // namespace idq

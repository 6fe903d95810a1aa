#pragma once

#include <core/DivisionTable.h>
#include <core/NumberFinder.h>
#include <core/Pseudonymizer.h>

#include <cstdio>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RecordWriter.h"
#include "Settings.h"
#include "System.h"
#include "UnicodeForms.h"

namespace idq {

// Finds the numbers in running text line by line, a line longer than --max-record-bytes in
// pieces, so that memory stays bounded: for each, one record of where it is and its answer
// (--find), or the text copied with the numbers' middles masked (--mask). A text that opens with
// the byte order mark of UTF-16 is read as such and masked in it; UTF-32 is refused.
class TTextScan {
 public:
  TTextScan(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
            std::ostream& err);

  // The header record of --find, naming the fields.
  void WriteHeader();
  // Reads the whole input; throws as TByteSource::Read does, after writing the lines read, or
  // TInputRefused for UTF-32. An input whose last line has no end is kept apart from the next
  // input's first line.
  void Scan(TByteSource& source, std::string_view name);
  // Reads --pseudonymize's key file; throws TFatalError when it cannot be read or is too short.
  void LoadPseudonymKey();
  // Writes what is gathered and flushes it, and puts the last input's copy in its place
  // (--in-place, --output-dir); throws TFatalError when that fails.
  void Finish();
  // Whether --find wrote a record.
  bool FoundAny() const { return foundAny_; }
  // Whether a line was reported: one not valid in the encoding, which is scanned as it is.
  bool ReportedAny() const { return reportedAny_; }
  // The most bytes of one line held at once, which a line scanned in pieces keeps bounded.
  std::size_t MostHeld() const { return mostHeld_; }

 private:
  // Scans `text`, a whole line or a piece of one that `endsLine` tells.
  void ScanText(std::string_view text, bool endsLine);
  // Scans and drops the part of the unended line `pending` before its last cut point.
  void ScanPiece(std::string& pending);
  // Reads on until the first bytes tell the input's form; sets it up, and gives the bytes
  // after its byte order mark.
  std::string_view StartInput(TByteSource& source, std::vector<char>& buffer, std::size_t count);
  void Write(bool flush);
  // --in-place and --output-dir: the masked copy of the input `name` goes to a temporary file
  // beside where it belongs, which replaces it whole once written and on the disk, when the
  // next input is read or the run finishes (after the input is closed).
  void BeginFileOutput(std::string_view name);
  void CommitFileOutput();
  void AbandonFileOutput();
  // Appends the found number in the form --mask asks for: masked, its surrogate or a text.
  void AppendHidden(std::string& out, const TFoundNumber& found, std::string_view written);
  // Reports the line being scanned as not valid in the encoding, the first 100 of an input.
  void ReportInvalidLine();

  const TSettings& settings_;
  const TDivisionTable& table_;
  std::ostream& out_;
  std::ostream& err_;
  TFindOptions findOptions_;
  TFindOptions inputOptions_;  // of the input being read: UTF-8 for UTF-16
  std::optional<TUtf16Decoder> utf16_;
  std::string decoded_;               // UTF-16 read as UTF-8
  std::string masked_;                // a UTF-16 line masked, still in UTF-8
  std::vector<std::string> regions_;  // that surrogates are of
  std::optional<TPseudonymizer> pseudonymizer_;
  std::string replacement_;    // --replace-with in the encoding of the input
  std::FILE* file_ = nullptr;  // the masked copy being written, when not standard output
  std::filesystem::path fileTemporary_, fileTarget_;
  std::set<std::filesystem::path> targets_;  // written by --output-dir
  TCivilDate today_;
  TRecordWriter writer_;
  std::string_view name_;
  std::string output_;
  std::size_t lineNumber_ = 0;
  bool inLine_ = false;         // a piece of the line was scanned, but not its end
  bool pieceInWord_ = false;    // the piece being scanned starts inside a run of letters and digits
  std::size_t textOffset_ = 0;  // of the text being scanned, in its input
  std::size_t lineColumn_ = 0;  // characters of the line before the text being scanned
  std::string lineEnd_;         // to write first: the last input's output ended without one
  bool lineReported_ = false;   // the line being scanned was reported
  std::size_t invalidLines_ = 0;  // of the input
  std::size_t foundOfInput_ = 0;  // numbers written or masked
  bool foundAny_ = false;
  bool reportedAny_ = false;
  std::size_t mostHeld_ = 0;
};

}  // namespace idq

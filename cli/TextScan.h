#pragma once

#include <core/DivisionTable.h>
#include <core/NumberFinder.h>
#include <platform/WorkPool.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RecordWriter.h"
#include "Settings.h"
#include "System.h"
#include "TextScanChunk.h"
#include "UnicodeForms.h"

namespace idq {

// Finds the numbers in running text line by line: for each, one record of where it is and its
// answer (--find), or the text copied with the numbers' middles masked (--mask). The text is
// handed to threads in parts of whole lines, a long line in pieces, so that memory stays bounded;
// they are written in order. A text that opens with the byte order mark of UTF-16 is read as
// such and masked in it; UTF-32 is refused.
class TTextScan {
 public:
  TTextScan(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
            std::ostream& err);
  ~TTextScan();
  TTextScan(const TTextScan&) = delete;
  TTextScan& operator=(const TTextScan&) = delete;

  // The header record of --find, naming the fields.
  void WriteHeader();
  // Reads the whole input; throws as TByteSource::Read does, after writing the lines read, or
  // TInputRefused for UTF-32. An input whose last line has no end is kept apart from the next
  // input's first line. Before a read that would wait, every line read is written.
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
  // The most bytes of one input held for a part at once, which pieces of long lines keep bounded.
  std::size_t MostHeld() const { return mostHeld_; }

 private:
  // Reads the next block of the input into the pending bytes, UTF-16 as UTF-8; false at the
  // input's end.
  bool ReadBlock(TByteSource& source);
  // Reads on until the first bytes tell the input's form; sets it up, and keeps the bytes after
  // its byte order mark.
  bool StartInput(TByteSource& source);
  // Hands the whole lines of the pending bytes to a part, or a piece of their one unended line
  // once it is long; keeps the rest. The bytes before `searched` hold no line end.
  void HandOut(std::size_t searched);
  // Hands the first `end` pending bytes to a part; `inWordAfter` when they end inside a run of
  // letters and digits.
  void Submit(std::size_t end, bool inWordAfter);
  // Before a read that would wait, writes the parts as they are done, and flushes.
  void WriteBeforeWaiting(TByteSource& source);
  // Writes the parts done, in order, up to the first that is not; true when all are written.
  bool WriteFinished();
  void WriteOldest();
  // Waits for every part and writes it, or only waits (`write` false) when the input fails.
  void WriteAll(bool write = true);
  void WriteChunk(TScanChunk& chunk);
  void ScanChunk(TScanChunk& chunk);
  // Writes `bytes` to the output, the line end the last input lacked first.
  void Put(std::string_view bytes, bool flush);
  // --in-place and --output-dir: the masked copy of the input `name` goes to a temporary file
  // beside where it belongs, which replaces it whole once written and on the disk, when the
  // next input is read or the run finishes (after the input is closed).
  void BeginFileOutput(std::string_view name);
  void CommitFileOutput();
  void AbandonFileOutput();
  // Reports line `line` as not valid in the encoding, the first 100 of an input.
  void ReportInvalidLine(std::size_t line);

  const TSettings& settings_;
  const TDivisionTable& table_;
  std::ostream& out_;
  std::ostream& err_;
  TFindOptions findOptions_;
  std::size_t blockBytes_;  // read at a time, and a piece of a long line
  TScanInput input_;        // being read
  std::optional<TUtf16Decoder> utf16_;
  std::string raw_;  // UTF-16 as read
  // Read and not yet handed to a part: the first pendingBytes_, and room to read on.
  std::string pending_;
  std::size_t pendingBytes_ = 0;
  std::string key_;                   // --pseudonymize's
  std::vector<std::string> regions_;  // that surrogates are of
  std::FILE* file_ = nullptr;         // the masked copy being written, when not standard output
  std::filesystem::path fileTemporary_, fileTarget_;
  std::set<std::filesystem::path> targets_;  // written by --output-dir
  TCivilDate today_;
  // Where the next part of the input stands.
  std::size_t lineNumber_ = 1;  // counted only for --find, whose records tell it
  std::size_t textOffset_ = 0;
  std::size_t lineColumn_ = 0;
  bool inWord_ = false;
  bool inLine_ = false;           // the next part continues a line
  std::string before_;            // the last bytes of that line
  std::string lineEnd_;           // to write first: the last input's output ended without one
  std::size_t writtenLine_ = 1;   // the line that the next part written starts in
  std::size_t lastReported_ = 0;  // the last line reported of the input
  std::size_t invalidLines_ = 0;  // of the input
  std::size_t foundOfInput_ = 0;  // numbers written or masked
  bool foundAny_ = false;
  bool reportedAny_ = false;
  std::size_t mostHeld_ = 0;
  std::mutex scannersMutex_;
  std::vector<std::unique_ptr<TChunkScanner>> idleScanners_;
  std::deque<std::unique_ptr<TScanChunk>> inFlight_;
  std::vector<std::unique_ptr<TScanChunk>> spare_;
  std::size_t submitted_ = 0;  // parts
  std::size_t workers_ = 0;
  // Last, so that its workers stop before the parts and scanners they use go.
  TWorkPool pool_;
};

}  // namespace idq

#pragma once

// A part of one input that --find or --mask hands a thread: whole lines, or a piece of a line
// cut where no number can be, with where it stands in its input; once scanned, its output. Parts
// are scanned in any order and written in the order they were read.

#include <core/DivisionTable.h>
#include <core/NumberFinder.h>
#include <core/Pseudonymizer.h>
#include <platform/WorkPool.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RecordWriter.h"
#include "Settings.h"

namespace idq {

// What stays the same for every part of one input.
struct TScanInput {
  std::string_view name;
  TFindOptions options;  // UTF-8 for UTF-16, which is read as UTF-8
  bool utf16 = false;
  bool bigEndian = false;
  std::string replacement;  // --replace-with in the encoding of the input
};

// A line found not valid in the encoding, and how much of the part's output comes before it.
struct TInvalidLine {
  std::size_t line = 0;
  std::size_t outputBefore = 0;
};

struct TScanChunk {
  // Lines each ending in '\n' but perhaps the last: a piece of a line, or an input's last line.
  std::string text;
  std::size_t line =
      1;  // of the line the text starts in for --find; else 1, lines counted as written
  std::size_t offset = 0;             // of the text in its input, in the input's bytes
  std::size_t column = 0;             // characters of that line before the text
  bool inWord = false;                // the text starts inside a run of letters and digits
  std::string before;                 // the last bytes of that line before the text, for keywords
  std::string output;                 // the masked text, or the records of its numbers
  std::vector<TInvalidLine> invalid;  // numbered from `line`
  std::size_t lineEnds = 0;
  std::size_t found = 0;  // numbers written or masked
  TWorkPool::TJob scanning;
};

// Scans parts: finds their numbers and writes their records, or masks them. One per thread at a
// time.
class TChunkScanner {
 public:
  // `key` is --pseudonymize's; `regions` those that surrogates are of.
  TChunkScanner(const TSettings& settings, const TDivisionTable& table, TCivilDate today,
                std::string_view key, std::span<const std::string> regions);

  void Scan(TScanChunk& chunk, const TScanInput& input);

 private:
  // Where the line being scanned stands.
  struct TPlace {
    std::size_t line, offset, column;
    bool inWord;
    std::string_view before;
  };

  void ScanLine(std::string_view text, const TPlace& place, const TScanInput& input,
                TScanChunk& chunk);
  // The bytes before `offset` of the line `text`, the part's `before` in front where they are
  // too few for a keyword.
  std::string_view KeywordWindow(std::string_view text, std::size_t offset, const TPlace& place);
  // Appends the found number in the form --mask asks for: masked, its surrogate or a text.
  void AppendHidden(std::string& out, const TFoundNumber& found, std::string_view written,
                    const TScanInput& input);

  const TSettings& settings_;
  const TDivisionTable& table_;
  TCivilDate today_;
  TRecordWriter writer_;
  std::optional<TPseudonymizer> pseudonymizer_;
  std::string masked_;  // a UTF-16 line masked, still in UTF-8
  std::string window_;  // a keyword window across two parts
};

}  // namespace idq

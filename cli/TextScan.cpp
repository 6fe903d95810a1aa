#include "TextScan.h"

#include <core/Answer.h>
#include <core/NumberValidity.h>
#include <data/BuiltInCodes.h>

#include <array>
#include <vector>

#include "Output.h"

namespace idq {
namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 20;
// Output is written once this much has gathered.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

}  // namespace

TTextScan::TTextScan(const TSettings& settings, const TDivisionTable& table, std::ostream& out)
    : settings_(settings),
      table_(table),
      out_(out),
      findOptions_{.encoding = settings.encoding == TEncoding::Gbk ? TTextEncoding::Gbk
                                                                   : TTextEncoding::Utf8,
                   .spaced = settings.spaced,
                   .countColumns = settings.mode == TMode::Find},
      today_(Today()),
      writer_(settings.format, settings.encoding, settings.spreadsheet, settings.delimiter) {}

void TTextScan::WriteHeader() {
  static const std::vector<std::string> names = {"file",   "line",      "offset",
                                                 "column", "candidate", "plausible"};
  std::string line;
  writer_.AppendHeader(line, names);
  WriteOutput(out_, line);
}

void TTextScan::Scan(TByteSource& source, std::string_view name) {
  name_ = name;
  lineNumber_ = 0;
  inLine_ = false;
  textOffset_ = 0;
  lineColumn_ = 0;
  std::string pending;  // the line not yet ended
  std::vector<char> buffer(kReadSize);
  try {
    for (;;) {
      if (!source.AwaitInput(0)) Write(true);
      const std::size_t count = source.Read(buffer.data(), buffer.size());
      if (count == 0) break;
      std::string_view data(buffer.data(), count);
      // Whole lines are scanned where they lie; only a line's unended part is copied.
      for (std::size_t end; (end = data.find('\n')) != std::string_view::npos;) {
        if (pending.empty()) {
          ScanText(data.substr(0, end + 1), true);
        } else {
          pending.append(data.substr(0, end + 1));
          ScanText(pending, true);
          pending.clear();
        }
        data.remove_prefix(end + 1);
        if (output_.size() >= kWriteSize) Write(false);
      }
      pending.append(data);
      if (pending.size() >= settings_.maxRecordBytes) ScanPiece(pending);
    }
    if (!pending.empty() || inLine_) {
      ScanText(pending, true);
      // The next input's first line starts a line of its own.
      unendedLine_ = settings_.mode == TMode::Mask;
    }
  } catch (...) {
    Write(false);
    throw;
  }
  Write(false);
}

void TTextScan::Finish() { Write(true); }

void TTextScan::Write(bool flush) {
  if (flush) {
    WriteAndFlush(out_, output_);
  } else {
    WriteOutput(out_, output_);
  }
  output_.clear();
}

void TTextScan::ScanPiece(std::string& pending) {
  // A cut is looked for in the last megabytes only; a line without one grows on to the next.
  const TCutPoint cut = LastCutPoint(pending, findOptions_, kReadSize);
  if (cut.at == 0) return;
  ScanText(std::string_view(pending).substr(0, cut.at), false);
  pending.erase(0, cut.at);
  pieceInWord_ = cut.inWord;
  if (output_.size() >= kWriteSize) Write(false);
}

void TTextScan::ScanText(std::string_view text, bool endsLine) {
  if (!inLine_) {
    ++lineNumber_;
    lineColumn_ = 0;
    inLine_ = true;
  }
  if (unendedLine_) {
    output_ += '\n';
    unendedLine_ = false;
  }
  std::size_t copied = 0;  // bytes of the text already in the output, when masking
  const bool masking = settings_.mode == TMode::Mask;
  FindNumbers(text, findOptions_, [&](const TFoundNumber& found) {
    if (pieceInWord_ && found.offset == 0) return;  // the end of a longer run
    const bool plausible = IsValidNumber(found.number, BuiltInCodeHistory(), today_);
    if (settings_.plausibleOnly && !plausible) return;
    const std::string_view written = text.substr(found.offset, found.length);
    if (masking) {
      output_.append(text.substr(copied, found.offset - copied));
      AppendMasked(output_, written, findOptions_.encoding, settings_.mask);
      copied = found.offset + found.length;
      return;
    }
    foundAny_ = true;
    const std::array<std::string, 6> fields = {std::string(name_),
                                               std::to_string(lineNumber_),
                                               std::to_string(textOffset_ + found.offset),
                                               std::to_string(lineColumn_ + found.column + 1),
                                               std::string(written),
                                               plausible ? "true" : "false"};
    writer_.AppendRecord(output_, fields, 4, AnswerIdNumber(found.number, table_));
  });
  if (masking) output_.append(text.substr(copied));
  textOffset_ += text.size();
  pieceInWord_ = false;
  if (endsLine) {
    inLine_ = false;
  } else if (findOptions_.countColumns) {
    lineColumn_ += CountCharacters(text, findOptions_.encoding);
  }
}

}  // namespace idq

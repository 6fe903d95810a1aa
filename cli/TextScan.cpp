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
  lineOffset_ = 0;
  std::string pending;  // the line not yet ended
  std::string output;
  std::vector<char> buffer(kReadSize);
  const auto flush = [&] {
    WriteOutput(out_, output);
    output.clear();
  };
  try {
    for (;;) {
      if (!source.AwaitInput(0)) flush();
      const std::size_t count = source.Read(buffer.data(), buffer.size());
      if (count == 0) break;
      std::string_view data(buffer.data(), count);
      // Whole lines are scanned where they lie; only a line's unended part is copied.
      for (std::size_t end; (end = data.find('\n')) != std::string_view::npos;) {
        if (pending.empty()) {
          ScanLine(data.substr(0, end + 1), output);
        } else {
          pending.append(data.substr(0, end + 1));
          ScanLine(pending, output);
          pending.clear();
        }
        data.remove_prefix(end + 1);
        if (output.size() >= kWriteSize) flush();
      }
      pending.append(data);
    }
    if (!pending.empty()) ScanLine(pending, output);
  } catch (...) {
    flush();
    throw;
  }
  flush();
}

void TTextScan::ScanLine(std::string_view line, std::string& output) {
  ++lineNumber_;
  std::size_t copied = 0;  // bytes of the line already in the output, when masking
  const bool masking = settings_.mode == TMode::Mask;
  FindNumbers(line, findOptions_, [&](const TFoundNumber& found) {
    const bool plausible = IsValidNumber(found.number, BuiltInCodeHistory(), today_);
    if (settings_.plausibleOnly && !plausible) return;
    const std::string_view written = line.substr(found.offset, found.length);
    if (masking) {
      output.append(line.substr(copied, found.offset - copied));
      AppendMasked(output, written, findOptions_.encoding, settings_.mask);
      copied = found.offset + found.length;
      return;
    }
    foundAny_ = true;
    const std::array<std::string, 6> fields = {std::string(name_),
                                               std::to_string(lineNumber_),
                                               std::to_string(lineOffset_ + found.offset),
                                               std::to_string(found.column + 1),
                                               std::string(written),
                                               plausible ? "true" : "false"};
    writer_.AppendRecord(output, fields, 4, AnswerIdNumber(found.number, table_));
  });
  if (masking) output.append(line.substr(copied));
  lineOffset_ += line.size();
}

}  // namespace idq

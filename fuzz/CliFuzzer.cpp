// The idquery-cli line loop, in-process, on arbitrary file contents: the first byte chooses the
// encoding, the format, --header, --jobs and whether the input is read as records of TSV or
// CSV; the rest is the input. Every line read must be answered once, in order, with the record
// the query gives for it; a TSV record is a line, answered as that line when it holds no tab or
// escape. With its top bit set, the input is a table instead, whose second byte chooses the
// column, by number or by name, --input-header, --spreadsheet, the delimiter and the spelling of
// the options (CliTableProperties.h).

#include <cli/RunCli.h>
#include <core/Answer.h>
#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "CliTableProperties.h"
#include "FuzzCheck.h"
#include "TextSource.h"
#include "TsvReader.h"

namespace idq {
namespace {

// Lines as idquery-cli reads them: split at '\n', a final line without one still counts, and one
// trailing CR is dropped.
std::vector<std::string> InputLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> OutputLines(const std::string& text) {
  FUZZ_CHECK(text.empty() || text.back() == '\n');
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1) {
    fields.push_back(line.substr(start, at - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

using fuzz::Expect;
using fuzz::TExpected;

void CheckTsvLine(const std::string& line, const std::string& inputLine, const TExpected& expected,
                  bool gbk) {
  const std::vector<std::string> fields = Split(line, '\t');
  FUZZ_CHECK(fields.size() == 9);
  if (expected.inputValid) FUZZ_CHECK(test::ReadTsvField(fields[0], gbk) == inputLine);
  for (std::size_t k = 0; k < 8; ++k) {
    FUZZ_CHECK(test::ReadTsvField(fields[k + 1], gbk) == expected.fields[k]);
  }
}

void CheckCsvLine(const std::string& line, const std::string& inputLine,
                  const TExpected& expected) {
  const auto records = fuzz::ParseCsv(line + "\n", ',');
  FUZZ_CHECK(records.has_value() && records->size() == 1);
  const fuzz::TRecord& fields = records->front();
  FUZZ_CHECK(fields.size() == 9);
  if (expected.inputValid) FUZZ_CHECK(fields[0] == inputLine);
  for (std::size_t k = 0; k < 8; ++k) FUZZ_CHECK(fields[k + 1] == expected.fields[k]);
}

void CheckJsonLine(const std::string& line, const TExpected& expected) {
  const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
  const auto members =
      std::count_if(kAnswerFields.begin(), kAnswerFields.end(),
                    [](const TAnswerField& f) { return (f.faces & kJsonFace) != 0; });
  FUZZ_CHECK(!record.is_discarded() && record.is_object() &&
             record.size() == static_cast<std::size_t>(members));
  // Valid exactly when no rule fails.
  FUZZ_CHECK(record["valid"].is_boolean() &&
             record["valid"].get<bool>() == (record.value("reason", "?") == ""));
  if (expected.inputValid) FUZZ_CHECK(record.value("input", "") == expected.input);
  FUZZ_CHECK(record.value("upgrade_notice", "?") == expected.fields[0]);
  FUZZ_CHECK(record.value("upgraded_number", "?") == expected.fields[1]);
  FUZZ_CHECK(record.value("check_passed", !expected.checkPassed) == expected.checkPassed);
  FUZZ_CHECK(record.value("check_text", "?") == expected.fields[2]);
  FUZZ_CHECK(record.value("birth_date", "?") == expected.fields[4]);
  FUZZ_CHECK(record.value("sex", "?") == expected.fields[5]);
  FUZZ_CHECK(record.value("province", "?") == expected.fields[6]);
  FUZZ_CHECK(record.value("locality", "?") == expected.fields[7]);
}

}  // namespace
}  // namespace idq

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace idq;
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const bool gbk = (choice & 1) != 0;
  const int format = (choice >> 1) % 3;
  const bool threads = (choice & 16) != 0;
  if ((choice & 128) != 0) {
    if (size < 2) return 0;
    const std::uint8_t table = data[1];
    constexpr char kDelimiters[] = {',', ';', '|', '\t'};
    fuzz::CheckTable(
        {gbk, format, threads, static_cast<std::size_t>(table & 3), (table & 4) != 0,
         (table & 8) != 0, (table & 16) != 0, kDelimiters[(table >> 5) & 3], (table & 128) != 0},
        std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    return 0;
  }
  const bool csvRecords = (choice & 64) != 0;
  const bool tsvRecords = !csvRecords && (choice & 32) != 0;
  const bool header = format != 2 && !csvRecords && !tsvRecords && (choice & 8) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<std::string> args = {"--encoding", gbk ? "gbk" : "utf-8",
                                   "--format",   format == 0 ? "tsv" : format == 1 ? "csv" : "json",
                                   "--jobs",     threads ? "3" : "1"};
  if (header) args.push_back("--header");
  const auto run = [&text](const std::vector<std::string>& runArgs, std::ostringstream& out,
                           std::ostringstream& err) {
    test::TTextSource in(text);
    return RunCli(runArgs, in, out, err, BuiltInDivisionTable());
  };
  std::ostringstream out;
  std::ostringstream err;
  // An input that opens with a UTF-16 or UTF-32 byte order mark is refused, whatever else is
  // asked: no line is answered, and only the header line asked for is written.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
      text.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    FUZZ_CHECK(run(args, out, err) == kExitFailure);
    FUZZ_CHECK(OutputLines(out.str()).size() == (header ? 1u : 0u));
    return 0;
  }
  if (csvRecords || tsvRecords) {
    std::vector<std::string> recordArgs = args;
    recordArgs.insert(recordArgs.end(), {"--input-format", csvRecords ? "csv" : "tsv"});
    const int status = run(recordArgs, out, err);
    FUZZ_CHECK(status == kExitClean || status == kExitInputProblem);
    // Only TSV output keeps every record on one line: CSV may quote a line break that a TSV
    // record held as an escape, and JSON has no line per header record.
    if (csvRecords || format != 0) return 0;
    std::ostringstream lineOut;
    std::ostringstream lineErr;
    run(args, lineOut, lineErr);
    const std::vector<std::string> recordLines = OutputLines(out.str());
    const std::vector<std::string> lineLines = OutputLines(lineOut.str());
    FUZZ_CHECK(recordLines.size() == lineLines.size());
    const std::vector<std::string> inputLines = InputLines(text);
    for (std::size_t i = 0; i < inputLines.size() && i < recordLines.size(); ++i) {
      if (inputLines[i].find_first_of("\t\\") != std::string::npos) continue;
      FUZZ_CHECK(recordLines[i] == lineLines[i]);
    }
    return 0;
  }
  const int status = run(args, out, err);

  // A byte order mark that opens UTF-8 input is dropped before the lines are read.
  const bool dropsMark = !gbk && text.starts_with(kUtf8ByteOrderMark);
  const std::vector<std::string> inputLines =
      InputLines(dropsMark ? text.substr(kUtf8ByteOrderMark.size()) : text);
  std::vector<std::string> outputLines = OutputLines(out.str());
  FUZZ_CHECK(outputLines.size() == inputLines.size() + (header ? 1 : 0));
  if (header) outputLines.erase(outputLines.begin());

  std::size_t invalidLines = 0;
  for (std::size_t i = 0; i < inputLines.size(); ++i) {
    const TExpected expected = Expect(inputLines[i], gbk, gbk && format != 2);
    if (!expected.inputValid) ++invalidLines;
    if (format == 0) CheckTsvLine(outputLines[i], inputLines[i], expected, gbk);
    if (format == 1) CheckCsvLine(outputLines[i], inputLines[i], expected);
    if (format == 2) CheckJsonLine(outputLines[i], expected);
  }

  // Each invalid UTF-8 line is reported once, and only it sets status 1; past the first 100, one
  // line counts the rest.
  FUZZ_CHECK(status == (invalidLines > 0 ? kExitInputProblem : kExitClean));
  constexpr std::size_t kShown = 100;
  FUZZ_CHECK(OutputLines(err.str()).size() ==
             std::min(invalidLines, kShown) + (invalidLines > kShown ? 1 : 0));
  return 0;
}

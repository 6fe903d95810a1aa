// The idquery-cli line loop, in-process, on arbitrary file contents: the first byte chooses the
// encoding, the format, --header, --jobs and whether the input is read as records of TSV or
// CSV; the rest is the input. Every line read must be answered once, in order, with the record
// the query gives for it; a TSV record is a line, answered as that line when it holds no tab or
// escape.

#include <cli/RunCli.h>
#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// One CSV record as RFC 4180 writes it; none when the quoting is broken.
std::optional<std::vector<std::string>> ParseCsvRecord(std::string_view record) {
  std::vector<std::string> fields(1);
  std::size_t i = 0;
  while (i <= record.size()) {
    if (i < record.size() && record[i] == '"') {
      for (++i;; ++i) {
        if (i >= record.size()) return std::nullopt;
        if (record[i] == '"') {
          if (i + 1 < record.size() && record[i + 1] == '"') {
            fields.back() += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          fields.back() += record[i];
        }
      }
    } else {
      std::size_t end = record.find(',', i);
      if (end == std::string_view::npos) end = record.size();
      std::string_view plain = record.substr(i, end - i);
      if (plain.find('"') != std::string_view::npos) return std::nullopt;
      fields.back() += plain;
      i = end;
    }
    if (i == record.size()) break;
    if (record[i] != ',') return std::nullopt;
    fields.emplace_back();
    ++i;
  }
  return fields;
}

struct TExpected {
  std::string input;  // in the output encoding
  bool inputValid;
  std::vector<std::string> fields;  // the eight result fields, in the output encoding
  bool checkPassed;
};

// What idquery-cli must write for one input line; JSON is UTF-8 whatever the encoding.
TExpected Expect(const std::string& line, bool gbkInput, bool gbkOutput) {
  bool invalidUtf8 = false;
  const std::string gbkLine = gbkInput ? line : Utf8ToGbk(line, &invalidUtf8);
  const TQueryResult result = QueryIdNumber(gbkLine, BuiltInDivisionTable());
  auto out = [gbkOutput](const std::string& text) { return gbkOutput ? text : GbkToUtf8(text); };
  return {gbkInput == gbkOutput ? line : GbkToUtf8(line),
          !invalidUtf8,
          {out(result.UpgradeNotice), out(result.UpgradedNumber), out(result.CheckText),
           result.CheckPassed ? "green" : "red", out(result.BirthDateText), out(result.SexText),
           out(result.ProvinceText), out(result.LocalityText)},
          result.CheckPassed};
}

void CheckTsvLine(const std::string& line, const std::string& inputLine, const TExpected& expected,
                  bool gbk) {
  const std::vector<std::string> fields = Split(line, '\t');
  FUZZ_CHECK(fields.size() == 9);
  if (expected.inputValid) FUZZ_CHECK(test::ReadTsvField(fields[0], gbk) == inputLine);
  for (std::size_t k = 0; k < 8; ++k) {
    FUZZ_CHECK(test::ReadTsvField(fields[k + 1], gbk) == expected.fields[k]);
  }
}

void CheckCsvLine(std::string line, const std::string& inputLine, const TExpected& expected) {
  FUZZ_CHECK(!line.empty() && line.back() == '\r');
  line.pop_back();
  const std::optional<std::vector<std::string>> fields = ParseCsvRecord(line);
  FUZZ_CHECK(fields.has_value());
  FUZZ_CHECK(fields->size() == 9);
  if (expected.inputValid) FUZZ_CHECK((*fields)[0] == inputLine);
  for (std::size_t k = 0; k < 8; ++k) FUZZ_CHECK((*fields)[k + 1] == expected.fields[k]);
}

void CheckJsonLine(const std::string& line, const TExpected& expected) {
  const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
  FUZZ_CHECK(!record.is_discarded() && record.is_object() && record.size() == 9);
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

  // Each invalid UTF-8 line is reported once, and only it sets status 1.
  FUZZ_CHECK(status == (invalidLines > 0 ? kExitInputProblem : kExitClean));
  FUZZ_CHECK(OutputLines(err.str()).size() == invalidLines);
  return 0;
}

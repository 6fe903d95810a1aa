#pragma once

// idquery-cli on tables it is given field by field: the fuzz input names the fields, this writes
// them as CSV with the delimiter chosen, runs the tool with the options chosen (spelled in any
// case, long or short) and checks what comes back: each record's fields in order, the answer of
// the column asked for, by number or by name, every record as wide as the header says, and in
// CSV for a spreadsheet no cell left that a spreadsheet would read as a number to round.

#include <cli/RunCli.h>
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

#include "FuzzCheck.h"
#include "TextSource.h"
#include "TsvReader.h"

namespace idq::fuzz {

using TRecord = std::vector<std::string>;

struct TExpected {
  std::string input;  // in the output encoding
  bool inputValid;
  std::vector<std::string> fields;  // the eight result fields, in the output encoding
  bool checkPassed;
};

// What idquery-cli must write for one input line; JSON is UTF-8 whatever the encoding.
inline TExpected Expect(const std::string& line, bool gbkInput, bool gbkOutput) {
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

// The records of a CSV text written with `delimiter`, each ended by CR LF; none when the text is
// not such CSV.
inline std::optional<std::vector<TRecord>> ParseCsv(std::string_view text, char delimiter) {
  std::vector<TRecord> records;
  std::size_t i = 0;
  while (i < text.size()) {
    TRecord record(1);
    for (;;) {
      if (i < text.size() && text[i] == '"') {
        for (++i;; ++i) {
          if (i >= text.size()) return std::nullopt;
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              record.back() += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          record.back() += text[i];
        }
      } else {
        while (i < text.size() && text[i] != delimiter && text[i] != '\r' && text[i] != '"') {
          record.back() += text[i++];
        }
      }
      if (text.substr(i, 2) == "\r\n") {
        i += 2;
        break;
      }
      if (i >= text.size() || text[i] != delimiter) return std::nullopt;
      record.emplace_back();
      ++i;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The digits of a text a spreadsheet would read as a number: digits, perhaps ending in X,
// perhaps with blanks around them; 0 for any other text.
inline std::size_t SpreadsheetNumberDigits(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  if (text.ends_with('X') || text.ends_with('x')) text.remove_suffix(1);
  const bool digits =
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? text.size() : 0;
}

// A spreadsheet cell must be `text` as the tool writes it: ="text" for a number, an apostrophe
// before a text that looks like a formula, else the text itself, which must then be no number
// that the spreadsheet would round: 12 digits or more, or any in a number column.
inline void CheckSpreadsheetCell(const std::string& cell, const std::string& text,
                                 bool numberColumn) {
  if (cell == "=\"" + text + "\"") return;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) {
    FUZZ_CHECK(cell == "'" + text);
    return;
  }
  FUZZ_CHECK(cell == text);
  const std::size_t digits = SpreadsheetNumberDigits(cell);
  FUZZ_CHECK(digits < 12 && !(numberColumn && digits > 0));
}

// A passed-through or result cell against the text it stands for.
inline void CheckCell(const std::string& cell, const std::string& text, bool spreadsheet,
                      bool numberColumn) {
  if (spreadsheet) {
    CheckSpreadsheetCell(cell, text, numberColumn);
  } else {
    FUZZ_CHECK(cell == text);
  }
}

struct TTableChoice {
  bool gbk;
  int format;  // 0 TSV, 1 CSV, 2 JSON
  bool threads;
  std::size_t column;  // from 0
  bool byName;
  bool header;
  bool spreadsheet;
  char delimiter;
  bool capitals;  // option values in capitals, short options
};

// The fields the fuzz input names: records split at 0x1E, fields at 0x1F.
inline std::vector<TRecord> TableOf(std::string_view data) {
  std::vector<TRecord> records;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\x1e', start);
    if (end == std::string_view::npos) end = data.size();
    TRecord record(1);
    for (char c : data.substr(start, end - start)) {
      if (c == '\x1f') {
        record.emplace_back();
      } else {
        record.back() += c;
      }
    }
    records.push_back(std::move(record));
    start = end + 1;
  }
  return records;
}

// The table as CSV, each field quoted when it holds what CSV gives a meaning to, what would
// start the input as a byte order mark (UTF-8's and UTF-16's start at EF or above, UTF-32BE's
// with a NUL), or ends in a byte that GBK may pair with a delimiter.
inline std::string CsvOf(const std::vector<TRecord>& records, char delimiter) {
  std::string csv;
  for (const TRecord& record : records) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) csv += delimiter;
      const std::string& field = record[i];
      const bool quoted =
          field.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos ||
          (!field.empty() && (static_cast<unsigned char>(field[0]) >= 0xEF || field[0] == '\0' ||
                              static_cast<unsigned char>(field.back()) >= 0x80));
      if (!quoted) {
        csv += field;
        continue;
      }
      csv += '"';
      for (char c : field) csv += c == '"' ? "\"\"" : std::string(1, c);
      csv += '"';
    }
    csv += "\n";
  }
  return csv;
}

inline void CheckTable(const TTableChoice& choice, std::string_view data) {
  std::vector<TRecord> records = TableOf(data);
  if (choice.header && records.empty()) return;
  std::size_t column = choice.column;
  std::string columnArg = std::to_string(column + 1);
  if (choice.byName && choice.header) {
    // An ASCII name with a letter in it, the first of its kind in the header.
    const TRecord& names = records[0];
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      const bool usable =
          !name.empty() && IsAscii(name) &&
          std::any_of(name.begin(), name.end(),
                      [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }) &&
          std::find(names.begin(), names.begin() + static_cast<long>(i), name) ==
              names.begin() + static_cast<long>(i);
      if (usable) {
        column = i;
        columnArg = name;
        break;
      }
    }
  }
  const int format = choice.spreadsheet ? 1 : choice.format;
  const bool json = format == 2;
  auto spelled = [&choice](std::string value) {
    if (choice.capitals) std::transform(value.begin(), value.end(), value.begin(), ::toupper);
    return value;
  };
  std::vector<std::string> args = {"--encoding=" + spelled(choice.gbk ? "gbk" : "utf8"),
                                   choice.capitals ? "-j" : "--jobs", choice.threads ? "3" : "1",
                                   "--input-format", spelled("csv")};
  if (choice.capitals && !columnArg.starts_with('-')) {
    args.insert(args.end(), {"-c", columnArg});
  } else {
    args.push_back("--column=" + columnArg);
  }
  args.insert(args.end(),
              {choice.capitals ? "-d" : "--delimiter",
               choice.delimiter == '\t' ? spelled("tab") : std::string(1, choice.delimiter)});
  if (choice.spreadsheet) {
    args.push_back("--spreadsheet");
  } else {
    args.insert(args.end(), {"--format", spelled(format == 0   ? "tsv"
                                                 : format == 1 ? "csv"
                                                               : "json")});
  }
  if (choice.header) args.push_back("--input-header");

  test::TTextSource in(CsvOf(records, choice.delimiter));
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(args, in, out, err, BuiltInDivisionTable());

  // What the output must hold, record by record.
  const std::size_t width = choice.header ? std::max(records[0].size(), column + 1) : column + 1;
  bool problem = false;
  const bool gbkOutput = choice.gbk && !json;
  std::string text = out.str();
  if (choice.spreadsheet && !choice.gbk) {
    FUZZ_CHECK(text.starts_with(kUtf8ByteOrderMark));
    text.erase(0, kUtf8ByteOrderMark.size());
  }
  std::vector<TRecord> written;
  if (format == 0) {
    FUZZ_CHECK(text.empty() || text.back() == '\n');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      TRecord fields;
      std::size_t start = 0;
      for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(test::ReadTsvField(line.substr(start, tab - start), choice.gbk));
      }
      fields.push_back(test::ReadTsvField(line.substr(start), choice.gbk));
      written.push_back(std::move(fields));
    }
  } else if (format == 1) {
    const auto parsed = ParseCsv(text, choice.delimiter);
    FUZZ_CHECK(parsed.has_value());
    written = *parsed;
  }
  std::vector<nlohmann::json> objects;
  if (json) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      objects.push_back(nlohmann::json::parse(line, nullptr, false));
      FUZZ_CHECK(!objects.back().is_discarded());
    }
  }
  const std::size_t firstData = choice.header ? 1 : 0;
  FUZZ_CHECK((json ? objects.size() + firstData : written.size()) == records.size());

  for (std::size_t r = 0; r < records.size(); ++r) {
    TRecord fields = records[r];
    const bool isHeader = choice.header && r == 0;
    if (!isHeader && fields.size() <= column) problem = true;
    const std::size_t recordWidth = choice.header ? width : std::max(width, fields.size());
    if (!isHeader && choice.header && fields.size() > width) problem = true;
    if (fields.size() < recordWidth) fields.resize(recordWidth);
    if (!json && fields.size() > recordWidth) fields.resize(recordWidth);
    for (const std::string& field : fields) {
      if (!choice.gbk && !(isHeader && json) && !IsValidUtf8(field)) problem = true;
    }
    if (isHeader && json) continue;
    if (json) {
      const nlohmann::json& object = objects[r - firstData];
      FUZZ_CHECK(object.contains("record") && object["record"].size() == fields.size());
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!choice.gbk && !IsValidUtf8(fields[i])) continue;
        const std::string expected = choice.gbk ? GbkToUtf8(fields[i]) : fields[i];
        FUZZ_CHECK(object["record"][i] == expected);
      }
      const TExpected answer = Expect(fields[column], choice.gbk, false);
      FUZZ_CHECK(object.value("check_passed", !answer.checkPassed) == answer.checkPassed);
      FUZZ_CHECK(object.value("birth_date", "?") == answer.fields[4]);
      FUZZ_CHECK(object.value("locality", "?") == answer.fields[7]);
      continue;
    }
    // Every record as wide as its header says: the record's own fields, then eight.
    const TRecord& got = written[r];
    FUZZ_CHECK(got.size() == recordWidth + 8);
    for (std::size_t i = 0; i < recordWidth; ++i) {
      CheckCell(got[i], fields[i], choice.spreadsheet, i == column && !isHeader);
    }
    if (isHeader) continue;
    const TExpected answer = Expect(fields[column], choice.gbk, gbkOutput);
    for (std::size_t k = 0; k < 8; ++k) {
      CheckCell(got[recordWidth + k], answer.fields[k], choice.spreadsheet, k == 1);
    }
  }
  FUZZ_CHECK(status == (problem ? kExitInputProblem : kExitClean));
}

}  // namespace idq::fuzz

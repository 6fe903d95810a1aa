#pragma once

#include <core/Answer.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace idq {

// Formats answers as lines of TSV, CSV or JSON. TSV escapes a backslash, tab, carriage return
// and line feed inside a field as \\, \t, \r and \n; CSV quotes a field as RFC 4180 says and ends
// each line with CR LF; JSON is always UTF-8. CSV for a spreadsheet also keeps the number
// columns as text, so that no digit is lost, and defuses fields a spreadsheet would take for a
// formula. CSV may have another delimiter than the comma. One writer per thread: it caches
// conversions.
// A number found in text (--find): where it is, as written, and how sure it is one.
struct TFoundRecord {
  std::string_view file;
  std::size_t line = 0;
  std::size_t offset = 0;      // in bytes from the start of the input
  std::size_t end = 0;         // the offset after its last byte
  std::size_t column = 0;      // in characters from 1
  std::string_view candidate;  // in the output encoding
  bool plausible = false;
  std::string_view confidence;
};

class TRecordWriter {
 public:
  // `fields` are those of TSV and CSV, in order; none for the nine of the window's answer.
  TRecordWriter(TOutputFormat format, TEncoding encoding, bool forSpreadsheet = false,
                char csvDelimiter = ',', std::span<const TAnswerField* const> fields = {});

  // Whether a field it writes is one for programs (kProgramTrait), which the answer must hold.
  bool WritesProgramFields() const;

  // What opens the output: a byte order mark for a spreadsheet reading UTF-8; else nothing.
  std::string_view Preamble() const;

  // The header line of TSV and CSV, naming the fields; empty for JSON.
  std::string HeaderLine();

  // The header record of a table passed through, its `names` followed by the names of the
  // result fields (the eight but the input, or those asked for); nothing for JSON.
  void AppendHeader(std::string& out, std::span<const std::string> names);

  // Appends the answer line for `inputText` (as read, without its line end) and its result.
  void AppendRecord(std::string& out, std::string_view inputText, const TAnswer& answer);

  // Appends the record of a found number: file, line, offset, column, candidate and plausible,
  // the result fields (none when `answer` is null: redacted), then end and confidence. JSON
  // gives them as members of their types, the answer's after them.
  void AppendFoundRecord(std::string& out, const TFoundRecord& found, const TAnswer* answer);
  // The header record of the found numbers, with the result fields or without.
  void AppendFoundHeader(std::string& out, bool withAnswer);

  // Appends a table's record: its `fields` followed by the result fields of the query of its
  // field `column`. JSON gives the fields as "record", then the members of a line's answer.
  void AppendRecord(std::string& out, std::span<const std::string> fields, std::size_t column,
                    const TAnswer& answer);

 private:
  TOutputFormat format_;
  TEncoding encoding_;
  bool forSpreadsheet_;
  char separator_;                   // between the fields of TSV or CSV
  std::array<bool, 256> csvQuoted_;  // the bytes that make CSV quote a field
  std::string converted_;  // the UTF-8 of one field, kept to spare an allocation per field
  std::vector<const TAnswerField*> lineFields_;    // of an answer line
  std::vector<const TAnswerField*> recordFields_;  // after a record's own fields
  std::vector<const TAnswerField*> jsonFields_;    // the members of a JSON answer
  std::vector<std::string> jsonKeys_;  // of each member, with the comma or brace before it
};

}  // namespace idq

#pragma once

#include <Query.h>

#include <string>
#include <string_view>

namespace idq {

enum class TEncoding { Utf8, Gbk };
enum class TOutputFormat { Tsv, Csv, Json };

// Formats answers as lines of TSV, CSV or JSON. TSV escapes a backslash, tab, carriage return
// and line feed inside a field as \\, \t, \r and \n; CSV quotes a field as RFC 4180 says and ends
// each line with CR LF; JSON is always UTF-8. One writer per thread: it caches conversions.
class TRecordWriter {
 public:
  TRecordWriter(TOutputFormat format, TEncoding encoding);

  // The header line of TSV and CSV, naming the nine fields; empty for JSON.
  std::string HeaderLine() const;

  // Appends the answer line for `inputText` (as read, without its line end) and its result.
  void AppendRecord(std::string& out, std::string_view inputText, const TQueryResult& result);

 private:
  TOutputFormat format_;
  TEncoding encoding_;
  std::string converted_;  // the UTF-8 of one field, kept to spare an allocation per field
};

}  // namespace idq

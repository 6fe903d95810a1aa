#pragma once

#include <Query.h>

#include <string>
#include <string_view>

namespace idq {

enum class TEncoding { Utf8, Gbk };
class TLineOutput;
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
  // A GBK text in the output encoding: itself, or its UTF-8 kept until the next call.
  std::string_view InOutputEncoding(std::string_view gbk);
  // A text already in the output encoding, as a field or a JSON string.
  void AppendText(TLineOutput& line, std::string_view text, bool knownValidUtf8) const;
  // A result text, in GBK, as a field or a JSON string in the output encoding.
  void AppendResultText(TLineOutput& line, std::string_view gbk);

  TOutputFormat format_;
  TEncoding encoding_;
  std::string converted_;
};

}  // namespace idq

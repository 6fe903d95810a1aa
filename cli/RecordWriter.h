#pragma once

#include <Query.h>

#include <array>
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
  // A result text in the output encoding, kept in buffer `slot` until the next record.
  std::string_view InOutputEncoding(std::size_t slot, std::string_view gbk);
  void AppendField(std::string& out, std::string_view text) const;
  void AppendJsonMember(std::string& out, std::string_view key, std::string_view utf8) const;

  TOutputFormat format_;
  TEncoding encoding_;
  std::array<std::string, 8> converted_;
};

}  // namespace idq

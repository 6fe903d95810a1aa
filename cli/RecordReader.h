#pragma once

// Reading input as records of fields: CSV as RFC 4180 says (a quoted field may hold commas,
// quotes and line breaks), and TSV with the escapes the tool writes. Every byte these formats
// give a meaning to is below 0x40, where no GBK character has a second byte, so both read UTF-8
// and GBK byte by byte.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace idq {

enum class TInputFormat { Lines, Csv, Tsv };

// Where whole records end in input that arrives in pieces: after a line feed, in CSV one outside
// quotes, so it remembers whether the bytes seen so far end inside a quoted field.
class TRecordBoundary {
 public:
  explicit TRecordBoundary(TInputFormat format) : format_(format) {}

  // The end of the last whole record in `data` (just after its line feed), or npos when no
  // record is whole yet; `data` holds what an earlier call saw followed by new bytes, from
  // `scanned` on.
  std::size_t LastRecordEnd(std::string_view data, std::size_t scanned);

 private:
  TInputFormat format_;
  unsigned char csvState_ = 0;
};

class TRecordReader {
 public:
  TRecordReader(TInputFormat format, TEncoding encoding) : format_(format), encoding_(encoding) {}

  // Reads the record that opens `rest` and removes it from `rest`; false when `rest` is empty.
  // A CR before the line feed that ends a record is no part of it.
  bool Next(std::string_view& rest);

  std::span<const std::string> Fields() const { return {fields_.data(), count_}; }
  // Adds empty fields until the record has `count`.
  void PadTo(std::size_t count);
  // True when the last record read ran to the end of the text inside a quoted field.
  bool EndedInsideQuotes() const { return endedInsideQuotes_; }

 private:
  std::string& NewField();
  void ReadCsv(std::string_view& rest);
  void ReadTsv(std::string_view& rest);

  TInputFormat format_;
  TEncoding encoding_;
  std::vector<std::string> fields_;  // kept between records so that their buffers are reused
  std::size_t count_ = 0;
  bool endedInsideQuotes_ = false;
};

}  // namespace idq

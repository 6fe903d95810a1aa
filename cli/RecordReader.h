#pragma once

// Reading input as records of fields: CSV as RFC 4180 says (a quoted field may hold commas,
// quotes and line breaks), with any delimiter, and TSV with the escapes the tool writes. UTF-8
// never uses an ASCII byte inside a character. In GBK the second byte of a character can be one
// from 0x40 on (a backslash, a | delimiter), so there such a byte is read as the delimiter or an
// escape only where no character holds it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace idq {

enum class TInputFormat { Lines, Csv, Tsv };

// Where a CSV reader stands, byte by byte: in a field, in quotes, and in GBK whether the byte
// next is the second of a character, so that a delimiter such as | there is text.
class TCsvScanner {
 public:
  enum TState : unsigned char { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

  TCsvScanner(char delimiter, TEncoding encoding)
      : delimiter_(delimiter),
        gbkPairs_(encoding == TEncoding::Gbk && static_cast<unsigned char>(delimiter) >= 0x40) {}

  TState State() const { return state_; }
  // True when `c`, the byte next, ends the record: a line feed outside quotes.
  bool EndsRecord(char c) const { return c == '\n' && state_ != kQuoted; }
  // Moves past `c`; the state after it. A quote opens a quoted field only at a field's start;
  // elsewhere it is a character like any other, as most readers take it.
  TState Step(char c);

 private:
  char delimiter_;
  bool gbkPairs_;
  bool afterLeadByte_ = false;
  TState state_ = kFieldStart;
};

// Where whole records end in input that arrives in pieces: after a line feed, in CSV one outside
// quotes, so it remembers whether the bytes seen so far end inside a quoted field.
class TRecordBoundary {
 public:
  TRecordBoundary(TInputFormat format, char delimiter, TEncoding encoding)
      : format_(format), csv_(delimiter, encoding) {}

  // The end of the last whole record in `data` (just after its line feed), or npos when no
  // record is whole yet; `data` holds what an earlier call saw followed by new bytes, from
  // `scanned` on.
  std::size_t LastRecordEnd(std::string_view data, std::size_t scanned);
  // The end of the first whole record in `data` (just after its line feed), or npos; `data`
  // holds new bytes, and the boundary stands at that end, or at the end of `data`.
  std::size_t FirstRecordEnd(std::string_view data);

 private:
  TInputFormat format_;
  TCsvScanner csv_;
};

class TRecordReader {
 public:
  TRecordReader(TInputFormat format, TEncoding encoding, char delimiter = ',')
      : format_(format), encoding_(encoding), delimiter_(delimiter) {}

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
  char delimiter_;
  std::vector<std::string> fields_;  // kept between records so that their buffers are reused
  std::size_t count_ = 0;
  bool endedInsideQuotes_ = false;
};

}  // namespace idq

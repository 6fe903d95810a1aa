#pragma once

// A field written in each output format: TSV with its escapes, CSV quoted as RFC 4180 says, CSV
// for a spreadsheet, and JSON strings. Private to idquery-cli.

#include <platform/GbkToUtf8Table.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "Formats.h"
#include "LineOutput.h"
#include "TsvEscapes.h"

namespace idq {

constexpr TByteSet ByteSet(std::string_view members, bool withControls) {
  TByteSet set{};
  for (char c : members) set[static_cast<unsigned char>(c)] = true;
  for (std::size_t c = 0; withControls && c < 0x20; ++c) set[c] = true;
  return set;
}

constexpr TByteSet TsvEscapedBytes() {
  TByteSet set{};
  for (const TTsvEscape& escape : kTsvEscapes) set[static_cast<unsigned char>(escape.byte)] = true;
  return set;
}

// The bytes TSV and JSON escape a field for, all of them ASCII; JSON escapes what a JSON string
// must, as the library does, and nothing else. What CSV quotes depends on its delimiter.
inline constexpr TByteSet kTsvEscaped = TsvEscapedBytes();
inline constexpr TByteSet kJsonEscaped = ByteSet("\"\\", true);

inline bool HoldsAny(std::string_view text, const TByteSet& bytes) {
  return std::any_of(text.begin(), text.end(),
                     [&](char c) { return bytes[static_cast<unsigned char>(c)]; });
}

// A TSV field. In GBK a backslash can be the second byte of a character, which stays; a lead byte
// that starts no character is written as \xHH, since written as it stands it would take the
// backslash of a following escape as its second byte.
void AppendTsvField(TLineOutput& line, std::string_view text, TEncoding encoding);

// True when the last byte of a GBK text is a lead byte of its own, which a reader would pair
// with a delimiter from 0x40 on (|) after it.
bool EndsInLoneLeadByte(std::string_view gbk);

// A CSV field, quoted when it holds a byte of `quoted`, or when `mustQuote`.
void AppendCsvField(TLineOutput& line, std::string_view text, const TByteSet& quoted,
                    bool mustQuote);

// A CSV field for a spreadsheet: a number kept as text, a field that looks like a formula
// defused; `numberColumn` marks a column of numbers, where a short number is kept as text too.
void AppendSpreadsheetField(TLineOutput& line, std::string_view text, bool numberColumn,
                            const TByteSet& quoted, bool mustQuote);

// A JSON string. A valid UTF-8 text that holds nothing to escape is written as it stands, which
// is what the library writes for it; every other text goes through the library, where invalid
// UTF-8 becomes U+FFFD.
void AppendJsonString(TLineOutput& line, std::string_view utf8, bool knownValidUtf8);

}  // namespace idq

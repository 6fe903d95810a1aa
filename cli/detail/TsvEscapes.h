#pragma once

// The escapes of TSV, as the record writer writes them and the record reader reads them: a
// backslash, tab, carriage return or line feed inside a field is a backslash and a letter. Private
// to idquery-cli.

namespace idq {

struct TTsvEscape {
  char byte;    // in the field
  char letter;  // after the backslash
};

inline constexpr TTsvEscape kTsvEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\r', 'r'}, {'\n', 'n'}};

// The letter that stands for `byte` after a backslash; 0 for a byte written as it stands.
constexpr char TsvEscapeLetter(char byte) {
  for (const TTsvEscape& escape : kTsvEscapes) {
    if (escape.byte == byte) return escape.letter;
  }
  return 0;
}

// The byte that `letter` after a backslash stands for; 0 for a letter of no such escape.
constexpr char TsvEscapedByte(char letter) {
  for (const TTsvEscape& escape : kTsvEscapes) {
    if (escape.letter == letter) return escape.byte;
  }
  return 0;
}

}  // namespace idq

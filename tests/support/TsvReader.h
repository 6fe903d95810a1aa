#pragma once

// How a reader of idquery-cli's TSV takes one field back to its bytes.

#include <platform/CodePage.h>

#include <string>
#include <string_view>

namespace idq::test {

// Undoes the escapes of `field`. In GBK a lead byte with a byte that can follow it is one
// character, taken as it stands; a backslash outside a character starts an escape.
inline std::string ReadTsvField(std::string_view field, bool gbk) {
  std::string bytes;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (gbk && GbkCharacterLength(field, i) == 2) {
      bytes += field.substr(i++, 2);
    } else if (byte == '\\' && i + 1 < field.size()) {
      const char kind = field[++i];
      if (kind == 'x') {
        bytes += static_cast<char>(std::stoi(std::string(field.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        bytes += kind == 't' ? '\t' : kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind;
      }
    } else {
      bytes += field[i];
    }
  }
  return bytes;
}

}  // namespace idq::test

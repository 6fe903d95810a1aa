#pragma once

// What the tools that embed data files share: reading the data file whole, the name the
// generated source gives it, and writing the source so that a failed write leaves none.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace idq::embed {

// The file's bytes; nothing, with a message on stderr, when it cannot be read.
inline std::optional<std::string> ReadDataFile(const char* path) {
  std::ifstream input(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (!input && !input.eof()) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  return bytes;
}

// "data/" and the file's own name, as the generated source names where it comes from.
inline std::string DataFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return "data/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// Writes the source; false, with a message and no file left, when that fails.
inline bool WriteSource(const char* path, const std::string& source) {
  std::ofstream output(path, std::ios::binary | std::ios::trunc);
  output << source;
  output.close();
  if (!output) {
    std::cerr << path << ": cannot be written\n";
    std::remove(path);
    return false;
  }
  return true;
}

}  // namespace idq::embed

#pragma once

#include <cli/RunCli.h>

#include <sstream>
#include <string>
#include <vector>

#include "TextSource.h"

namespace idq::test {

struct TCliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs idquery-cli in-process on `args` with `input` as its standard input.
inline TCliRun RunCliOn(const std::vector<std::string>& args, const std::string& input,
                        const TDivisionTable& table) {
  TTextSource in(input);
  std::ostringstream out;
  std::ostringstream err;
  int status = RunCli(args, in, out, err, table);
  return {status, out.str(), err.str()};
}

// The lines of `text`, each without its '\n'.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The tab-separated fields of one line.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace idq::test

#pragma once

// A three-row division table and files for the in-process tests of idquery-cli.

#include <core/DivisionTable.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "GbkLiteral.h"

namespace idq::test {

inline const TDivisionTable& BeijingTable() {
  static const TDivisionTable table{Gbk("110000　北京市"), Gbk("110100　　市辖区"),
                                    Gbk("110101　　　　东城区")};
  return table;
}

inline TCliRun RunOnBeijing(const std::vector<std::string>& args, const std::string& input) {
  return RunCliOn(args, input, BeijingTable());
}

// A file in the test's temporary folder, removed at the end of the test.
class TTempFile {
 public:
  TTempFile(const std::string& name, const std::string& content)
      : path_(std::filesystem::path(testing::TempDir()) / name) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TTempFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace idq::test

#pragma once

// A three-row division table and files for the in-process tests of idquery-cli.

#include <core/DivisionTable.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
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

// A folder of this test process's own under the temporary folder, removed when the process ends,
// so that test processes running side by side (ctest -j, other checkouts) never share a file.
inline const std::filesystem::path& ProcessFolder() {
  struct TFolder {
    std::filesystem::path path;
    TFolder() {
      std::random_device entropy;
      path = std::filesystem::path(testing::TempDir()) /
             ("idquery-test-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
      std::filesystem::create_directories(path);
    }
    ~TFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const TFolder folder;
  return folder.path;
}

// A file in the test process's folder, removed at the end of the test.
class TTempFile {
 public:
  TTempFile(const std::string& name, const std::string& content) : path_(ProcessFolder() / name) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TTempFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace idq::test

#pragma once

// The real idquery-cli as a process, with scratch files for its streams.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "ProcessRun.h"

namespace idq::test {

// Tells this test process's scratch files from those of the others running in parallel.
inline unsigned long long ProcessTag() {
  static const unsigned long long tag = std::random_device{}() * 65536ull + std::random_device{}();
  return tag;
}

// A path from UTF-8, which the file-system library would read in the ANSI code page on Windows.
inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(PathOf(path), std::ios::binary) << content;
}

// Files of one test, removed when it ends; named after the test and the process, since the tests
// run in parallel. Names are UTF-8.
class TScratchFiles {
 public:
  TScratchFiles() = default;
  TScratchFiles(const TScratchFiles&) = delete;
  TScratchFiles& operator=(const TScratchFiles&) = delete;
  ~TScratchFiles() {
    for (const auto& path : paths_) {
      std::error_code ignored;
      std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
      std::filesystem::remove(path, ignored);
    }
  }
  std::string Path(const std::string& name) {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    paths_.push_back(PathOf(testing::TempDir()) /
                     PathOf("hardening-" + std::to_string(ProcessTag()) + "-" + test + "-" + name));
    const std::u8string utf8 = paths_.back().u8string();
    return std::string(utf8.begin(), utf8.end());
  }

 private:
  std::vector<std::filesystem::path> paths_;
};

// The real idquery-cli with `input` on its standard input and its standard output in a file, or
// on `stdoutPath` when one is given.
inline TCliRun RunBinary(const std::vector<std::string>& args, const std::string& input,
                         const std::string& stdoutPath = "") {
  TScratchFiles scratch;
  const std::string in = scratch.Path("stdin"), out = scratch.Path("stdout"),
                    err = scratch.Path("stderr");
  WriteFile(in, input);
  const std::string outPath = stdoutPath.empty() ? out : stdoutPath;

  const TProcessRun run = RunProcess(IDQUERY_CLI_BINARY, args, in, outPath, err);
  if (run.status < 0) return {run.status, "", run.err};
  return {run.status, stdoutPath.empty() ? ReadFile(out) : "", ReadFile(err)};
}

}  // namespace idq::test

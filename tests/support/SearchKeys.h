#pragma once

// Keys to hold a search against the plain row-by-row one with, on any table.

#include <core/DivisionTable.h>
#include <core/RegionLookup.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RowByRowFinder.h"

namespace idq::test {

// Every substring of 0 to 7 bytes of every row, each with the row it is first seen in when the
// rows are read in order: the first row that holds it.
inline std::map<std::string, std::size_t> FirstSightings(const TDivisionTable& table) {
  std::map<std::string, std::size_t> sightings;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    std::string_view text = table.Row(row);
    for (std::size_t start = 0; start <= text.size(); ++start) {
      for (std::size_t length = 0; length <= 7 && start + length <= text.size(); ++length) {
        sightings.emplace(text.substr(start, length), row);
      }
    }
  }
  return sightings;
}

// Keys that are no substring of a row, or may be none: pieces of the joined rows across a line
// break, random bytes, random digits, and each of these a byte longer.
inline std::vector<std::string> OtherKeys(const TDivisionTable& table, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> keys = {"\n", "\n\n", std::string(1, '\0'), "\xFF\xFF", "9999999"};
  std::string_view text = table.Text();
  for (std::size_t end = text.find('\n'); end != std::string_view::npos && keys.size() < 400;
       end = text.find('\n', end + 1 + random() % 400)) {
    std::size_t before = std::min<std::size_t>(end, random() % 5);
    keys.emplace_back(text.substr(end - before, before + 1 + random() % 4));
  }
  for (int i = 0; i < 1500; ++i) {
    std::string bytes;
    std::string digits;
    for (std::size_t n = 1 + random() % 8; bytes.size() < n;) {
      bytes.push_back(static_cast<char>(random() % 256));
      digits.push_back(static_cast<char>('0' + random() % 10));
    }
    keys.push_back(bytes);
    keys.push_back(digits);
    if (!text.empty()) {
      keys.push_back(std::string(text.substr(random() % text.size(), 1 + random() % 7)) +
                     static_cast<char>(random() % 256));
    }
  }
  return keys;
}

// FindFirstRowContaining gives the first row that holds each key on `table`: every substring of
// its rows, and other keys as the row-by-row search finds them.
inline void ExpectFirstRowsOfEveryKey(const TDivisionTable& table) {
  for (const auto& [key, row] : FirstSightings(table)) {
    std::optional<std::size_t> expected;
    if (!key.empty()) expected = row;
    ASSERT_EQ(FindFirstRowContaining(table, key), expected) << '"' << key << '"';
  }
  for (const std::string& key : OtherKeys(table, 7)) {
    ASSERT_EQ(FindFirstRowContaining(table, key), FindRowByRow(table, key)) << '"' << key << '"';
  }
}

}  // namespace idq::test

#pragma once

// Made numbers for test data: a code of the table, a birth date in a range, a sequence number
// of the sex asked for, and the check character that fits them.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "DivisionTable.h"
#include "NumberFinder.h"

namespace idq {

// The county codes (the last two digits not 00) of the table that start with `prefix` (2, 4 or
// 6 digits; empty for every county); the prefix's own code when it has none. Empty when the
// table holds no row with the code `prefix` padded with zeros.
std::vector<std::string> RegionCodes(const TDivisionTable& table, std::string_view prefix);

enum class TSexChoice { Any, Male, Female };

class TNumberMaker {
 public:
  // `codes` must not be empty and `from` not after `to`; both must be real dates.
  TNumberMaker(std::vector<std::string> codes, TCivilDate from, TCivilDate to, TSexChoice sex,
               std::uint64_t seed);

  // How many distinct numbers there are to make.
  std::uint64_t Possible() const;
  // An 18-character number (an X for the check 10) not made before; at most Possible() calls.
  std::string Next();

 private:
  std::vector<std::string> codes_;
  std::int64_t firstDay_;  // days since 1970-01-01
  std::uint64_t dayCount_;
  TSexChoice sex_;
  std::mt19937_64 random_;
  std::unordered_set<std::uint64_t> made_;
};

}  // namespace idq

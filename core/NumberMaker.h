#pragma once

// Made numbers for test data: a county code, a birth date in a range, a sequence number
// of the sex asked for, and the check character that fits them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CodeHistory.h"
#include "DivisionTable.h"
#include "NumberFinder.h"

namespace idq {

// Where made numbers take their codes from.
enum class TCodeSource {
  Table,           // the built-in table, as the window places numbers
  NewestRevision,  // the newest revision of the code history
};

// The county codes (the last two digits not 00) of the source that start with `prefix` (2, 4 or
// 6 digits; empty for every county), each under a province some revision lists, so that every
// number made of them is valid; the prefix's own code when it has none. Empty when the source
// holds no such code as `prefix` padded with zeros: no 8888 rows, no 90 codes of the abroad.
std::vector<std::string> RegionCodes(const TDivisionTable& table, const TCodeHistory& history,
                                     std::string_view prefix,
                                     TCodeSource source = TCodeSource::Table);

enum class TSexChoice { Any, Male, Female };

// A permutation of [0, size) chosen by a key: a Feistel network over the smallest power of two
// that holds `size`, walking its cycles until a value falls below `size`. Any round function
// gives a bijection of the power of two, so the walk is a bijection of [0, size) too; the
// expected number of walks is below two.
class TKeyedPermutation {
 public:
  TKeyedPermutation(std::uint64_t size, std::uint64_t key);
  std::uint64_t operator()(std::uint64_t index) const;

 private:
  std::uint64_t Encrypt(std::uint64_t value) const;

  std::uint64_t size_;
  unsigned lowBits_;   // the width of the right half of the Feistel state
  unsigned highBits_;  // the width of the left half, equal to or one more than lowBits_
  std::array<std::uint64_t, 6> roundKeys_;
};

class TNumberMaker {
 public:
  // `codes` must not be empty and `from` not after `to`; both must be real dates.
  TNumberMaker(std::vector<std::string> codes, TCivilDate from, TCivilDate to, TSexChoice sex,
               std::uint64_t seed);

  // How many distinct numbers there are to make.
  std::uint64_t Possible() const;
  // An 18-character number (an X for the check 10) not made before, in an order the seed
  // chooses; throws std::out_of_range after Possible() calls.
  std::string Next();

 private:
  std::vector<std::string> codes_;
  std::int64_t firstDay_;  // days since 1970-01-01
  std::uint64_t dayCount_;
  TSexChoice sex_;
  TKeyedPermutation order_;
  std::uint64_t made_ = 0;
};

}  // namespace idq

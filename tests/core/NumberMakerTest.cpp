#include <core/NumberMaker.h>
#include <core/NumberRules.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace idq {
namespace {

TEST(KeyedPermutation, MapsEveryIndexBelowTheSizeToADifferentOne) {
  // Powers of two first: they need no walk, so a round that is not invertible fails there
  // rather than walking forever. Then sizes of one and two bits, and one past a power of two
  // (the longest walks).
  for (const std::uint64_t size : {4u, 1024u, 1u, 2u, 3u, 5u, 500u, 1025u, 4097u}) {
    for (const std::uint64_t key : {0u, 1u, 0x9e3779b9u}) {
      const TKeyedPermutation permutation(size, key);
      std::vector<std::uint64_t> values;
      for (std::uint64_t i = 0; i < size; ++i) values.push_back(permutation(i));
      std::sort(values.begin(), values.end());
      std::vector<std::uint64_t> indices(values.size());
      std::iota(indices.begin(), indices.end(), 0);
      ASSERT_EQ(values, indices) << "size " << size << ", key " << key;
    }
  }
}

TEST(NumberMaker, MakesEveryNumberOfASmallSpaceOnceAndThenRefuses) {
  const struct {
    const char* name;
    std::vector<std::string> codes;
    TCivilDate from;
    TCivilDate to;
    TSexChoice sex;
    std::uint64_t possible;
  } spaces[] = {
      {"OneCountyOneDayMen", {"110101"}, {2000, 1, 1}, {2000, 1, 1}, TSexChoice::Male, 500},
      {"LeapDayAndAYearEndWomen",
       {"440103"},
       {2000, 2, 28},
       {2000, 3, 1},
       TSexChoice::Female,
       1500},
      {"TwoCountiesTwoDaysEither",
       {"110101", "659001"},
       {1999, 12, 31},
       {2000, 1, 1},
       TSexChoice::Any,
       4000},
  };
  for (const auto& space : spaces) {
    SCOPED_TRACE(space.name);
    TNumberMaker maker(space.codes, space.from, space.to, space.sex, 7);
    // A code and a day give 1000 numbers, or 500 for one sex. Three days of one county for women
    // make 1500, and two counties over two days for either sex make 4000.
    ASSERT_EQ(maker.Possible(), space.possible);
    const auto day = [](TCivilDate date) {
      // Eight digits and the terminating null. The fixed width with leading zeros lets dates be
      // compared as strings below.
      char text[9];
      std::snprintf(text, sizeof text, "%04d%02u%02u", date.year, date.month, date.day);
      return std::string(text);
    };
    std::set<std::string> made;
    for (std::uint64_t i = 0; i < maker.Possible(); ++i) {
      const std::string number = maker.Next();
      ASSERT_EQ(number.size(), 18u);
      ASSERT_TRUE(made.insert(number).second) << "made twice: " << number;
      EXPECT_NE(std::find(space.codes.begin(), space.codes.end(), number.substr(0, 6)),
                space.codes.end())
          << number;
      const std::string born = number.substr(6, 8);
      EXPECT_TRUE(born >= day(space.from) && born <= day(space.to)) << number;
      if (space.sex != TSexChoice::Any) {
        // Unit 17 is odd for men and even for women.
        EXPECT_EQ((number[16] - '0') % 2, space.sex == TSexChoice::Male ? 1 : 0) << number;
      }
      // The computed check character is a lower-case x, while the maker writes X.
      const char check = ComputeCheckCharacter(LoadNumberUnits(number.substr(0, 17)));
      EXPECT_EQ(number[17], check == 'x' ? 'X' : check) << number;
    }
    // The loop has used up the space, so one more call must throw instead of repeating a number.
    EXPECT_THROW(maker.Next(), std::out_of_range);
  }
}

TEST(NumberMaker, MakesTheSameListForTheSameSeedWithEveryLibrary) {
  // Pinned: a change of generator, permutation or decoding on any system shows here.
  TNumberMaker maker({"110101", "440103"}, {1990, 1, 1}, {1990, 12, 31}, TSexChoice::Any, 1);
  std::vector<std::string> numbers;
  for (int i = 0; i < 4; ++i) numbers.push_back(maker.Next());
  // Compared as a list, so a changed order fails as well.
  EXPECT_EQ(numbers, (std::vector<std::string>{"440103199009184916", "110101199010103280",
                                               "440103199002053905", "110101199011132147"}));
}

}  // namespace
}  // namespace idq

#include <core/NumberRules.h>
#include <core/Pseudonym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace idq {
namespace {

std::array<unsigned char, 32> RandomDigest(std::mt19937& random) {
  std::array<unsigned char, 32> digest{};
  for (unsigned char& byte : digest) byte = static_cast<unsigned char>(random());
  return digest;
}

TCivilDate BirthOf(const std::string& eighteen) {
  return {std::stoi(eighteen.substr(6, 4)),
          static_cast<unsigned>(std::stoi(eighteen.substr(10, 2))),
          static_cast<unsigned>(std::stoi(eighteen.substr(12, 2)))};
}

TEST(SurrogateNumber, PassesItsCheckWithARealPastBirthDateAndKeepsWhatIsAsked) {
  const std::vector<std::string> regions = {"110101", "440106", "120116"};
  const TCivilDate today{2027, 1, 2};
  std::mt19937 random(3);
  const struct {
    std::string number;
    TSurrogateOptions options;
  } cases[] = {
      {"110101199003074514", {}},
      {"51343620180101001x", {}},
      {"110101900307451", {}},
      {"35010219850101001X", {true, true}},
      {"350102850101001", {true, true}},
      {"350102000000001009", {true, true}},   // no real year to keep
      {"110101202701010010", {false, true}},  // born this year: not after its own date
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 2000; ++round) {
      const std::string surrogate =
          SurrogateNumber(c.number, RandomDigest(random), regions, today, c.options);
      ASSERT_EQ(surrogate.size(), c.number.size()) << c.number;
      const std::string eighteen = PseudonymMessage(surrogate);
      const NumberUnits units = LoadNumberUnits(eighteen);
      ASSERT_TRUE(VerifyCheckCharacter(units, ComputeCheckCharacter(units))) << surrogate;
      const TCivilDate birth = BirthOf(eighteen);
      const TCivilDate own = BirthOf(PseudonymMessage(c.number));
      const bool yearKept = c.options.keepYear && IsRealDate(own);
      ASSERT_TRUE(IsRealDate(birth) && birth <= today) << surrogate;
      if (yearKept) {
        EXPECT_EQ(birth.year, own.year) << surrogate;
        if (own.year == today.year) {
          EXPECT_LE(birth, own) << surrogate;
        }
      } else {
        ASSERT_TRUE((birth >= TCivilDate{1940, 1, 1} && birth <= TCivilDate{1999, 12, 31}))
            << surrogate;
      }
      const std::string region = surrogate.substr(0, 6);
      if (c.options.keepRegion) {
        EXPECT_EQ(region, c.number.substr(0, 6));
      } else {
        EXPECT_NE(std::find(regions.begin(), regions.end(), region), regions.end());
      }
      // An X is written in the case the number wrote its own.
      if (surrogate.size() == 18 && (surrogate.back() == 'x' || surrogate.back() == 'X')) {
        EXPECT_EQ(surrogate.back() == 'x', c.number.back() == 'x') << surrogate;
      }
    }
  }
}

// Files pseudonymised apart, on other days or with other forms of one number, still join.
TEST(SurrogateNumber, IsTheSameOnAnyDayAndForANumberWrittenWithFifteenOrEighteenCharacters) {
  std::mt19937 random(4);
  const std::vector<std::string> regions = {"110101", "440106"};
  for (int round = 0; round < 1000; ++round) {
    const auto digest = RandomDigest(random);
    for (const TSurrogateOptions options : {TSurrogateOptions{}, TSurrogateOptions{true, true}}) {
      const std::string of18 =
          SurrogateNumber("110101199003074514", digest, regions, {2027, 1, 2}, options);
      EXPECT_EQ(SurrogateNumber("110101199003074514", digest, regions, {2031, 8, 9}, options),
                of18);
      const std::string of15 =
          SurrogateNumber("110101900307451", digest, regions, {2027, 1, 2}, options);
      EXPECT_EQ(PseudonymMessage(of15), of18);
    }
  }
  EXPECT_EQ(PseudonymMessage("110101900307451"), "110101199003074514");
  EXPECT_EQ(PseudonymMessage("11010119900307451x"), "11010119900307451X");
}

}  // namespace
}  // namespace idq

/*
 * Checks the rules for a single number: the check character, the upgrade from 15 to 18 characters,
 * and the birth date and sex texts. Check and sex rules work on the 18 units that LoadNumberUnits
 * fills, while the upgrade and the birth date take the text itself. Many inputs are no real
 * numbers, because the rules must give a fixed result for them too.
 */
#include <core/NumberRules.h>
#include <gtest/gtest.h>

#include <numeric>

#include "GbkLiteral.h"

namespace idq {
namespace {

using test::Gbk;

TEST(CheckWeights, AreTwoToTheEighteenMinusKModEleven) {  // ISO 7064 MOD 11-2
  int power = 1;
  for (int k = 17; k >= 1; --k) {
    // Reducing at each step keeps the power below 11. Unit 17 gets 2, unit 16 gets 4, unit 15 gets
    // 8 and unit 14 gets 16 - 11 = 5.
    power = power * 2 % 11;
    EXPECT_EQ(CheckWeights[static_cast<std::size_t>(k - 1)], power) << "unit " << k;
  }
  EXPECT_EQ(std::accumulate(CheckWeights.begin(), CheckWeights.end(), 0), 100);
}

TEST(ComputeCheckCharacter, GivesTheMappedCharacterForEveryRemainder) {
  // Unit 8 has weight 1 and unit 3 weight 10, so these texts have the remainders 0 to 10.
  const struct {
    const char* digits;
    char expected;
  } cases[] = {
      {"00000000000000000", '1'}, {"00000001000000000", '0'},
      {"00000002000000000", 'x'}, {"00000003000000000", '9'},
      {"00000004000000000", '8'}, {"00000005000000000", '7'},
      {"00000006000000000", '6'}, {"00000007000000000", '5'},
      {"00000008000000000", '4'}, {"00000009000000000", '3'},
      {"00100000000000000", '2'}, {"11010120990101001", '7'},  // sum 126
      {"11010120990101005", 'x'},                              // sum 134
  };
  for (const auto& c : cases) {
    // For the sum 126 the remainder is 126 - 121 = 5, which maps to 7; for 134 it is 2, which maps
    // to x.
    EXPECT_EQ(ComputeCheckCharacter(LoadNumberUnits(c.digits)), c.expected) << c.digits;
  }
}

TEST(VerifyCheckCharacter, AcceptsOnlyTheCheckCharacterAndUpperCaseXForX) {
  const struct {
    const char* name;
    std::string number;
    char check;
    bool expected;
  } cases[] = {
      {"Digit", "110101209901010017", '7', true},
      {"WrongDigit", "110101209901010018", '7', false},
      {"LowerX", "11010120990101005x", 'x', true},
      {"UpperX", "11010120990101005X", 'x', true},
      {"UpperXForDigit", "11010120990101001X", '7', false},
      {"FullWidthSeven", "11010120990101001" + Gbk("７"), '7', false},
      {"FullWidthX", "11010120990101005" + Gbk("ｘ"), 'x', false},
      {"MissingSeventeenCharacters", "11010120990101001", '7', false},
  };
  for (const auto& c : cases) {
    // A text of 17 characters leaves the last unit zero, which matches no check character.
    // Full-width forms are different units and are refused.
    EXPECT_EQ(VerifyCheckCharacter(LoadNumberUnits(c.number), c.check), c.expected) << c.name;
  }
}

TEST(UpgradeToEighteen, InsertsNineteenAndAppendsTheCheckCharacter) {
  // The 19 goes in after the sixth character, and month 13 is carried over, as no date is checked
  // here.
  EXPECT_EQ(UpgradeToEighteen("110101991301001"), "110101199913010018");
  EXPECT_EQ(UpgradeToEighteen("abcdefghijklmno"), "abcdef19ghijklmno6");
}

TEST(MakeBirthDateText, CutsBytesWhereverTheTextReaches) {
  const struct {
    std::string number;
    std::string expected;
  } cases[] = {
      {"110101209901010017", Gbk("2099年01月01日")},
      {"110101991301001", Gbk("9913年01月00日")},
      {"abcdefg", Gbk("g年月日")},
      {"", Gbk("年月日")},
      {Gbk("输入身份证号码"), Gbk("份证年号月码日")},
  };
  // Year, month and day are the bytes 6 to 9, 10 to 11 and 12 to 13, counted from 0. A 15-digit
  // number is cut at the same places, so 110101991301001 gives year 9913, month 01 and day 00.
  for (const auto& c : cases) EXPECT_EQ(MakeBirthDateText(c.number), c.expected) << c.number;
}

TEST(MakeSexText, FollowsTheParityOfUnitSeventeen) {
  const struct {
    char seventeenth;
    const char* expected;
  } cases[] = {{'0', "女"}, {'1', "男"}, {'2', "女"}, {'3', "男"}, {'4', "女"}, {'5', "男"},
               {'6', "女"}, {'7', "男"}, {'8', "女"}, {'9', "男"}, {' ', "女"}, {'a', "男"}};
  for (const auto& c : cases) {
    std::string number = "1101012099010100" + std::string(1, c.seventeenth) + "7";
    // Parity is taken from the character value, so a blank (32) counts as even and the letter a
    // (97) as odd.
    EXPECT_EQ(MakeSexText(LoadNumberUnits(number)), Gbk(c.expected)) << number;
  }
}

TEST(LoadNumberUnits, KeepsEighteenUnitsAndZeroFillsShortTexts) {
  NumberUnits units = LoadNumberUnits("1101012099010100179");
  // The nineteenth character is dropped.
  EXPECT_EQ(std::u16string(units.begin(), units.end()), u"110101209901010017");

  units = LoadNumberUnits(Gbk("输入身份证号码"));
  EXPECT_EQ(units[0], u'输');
  EXPECT_EQ(units[6], u'码');
  // Seven characters leave eleven units, which must be zero and not left over.
  for (std::size_t i = 7; i < units.size(); ++i) EXPECT_EQ(units[i], 0) << i;
}

}  // namespace
}  // namespace idq

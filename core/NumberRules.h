#pragma once

// The rules on the number itself: the check character of ISO 7064 MOD 11-2 as GB 11643-1999 uses
// it, the upgrade of a 15-character number, and the birth-date and sex texts. All texts are GBK;
// cuts count bytes from position 1, the check and the sex count UTF-16 units from position 1.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace idq {

// Units 1 to 18 of a number text, at indices 0 to 17.
using NumberUnits = std::array<char16_t, 18>;

// The weight of unit k is 2^(18 - k) mod 11 (ISO 7064 MOD 11-2).
inline constexpr std::array<std::int8_t, 17> CheckWeights = {7, 9, 10, 5,  8, 4, 2, 1, 6,
                                                             3, 7, 9,  10, 5, 8, 4, 2};

// From the remainder 0 to 10 of the weighted sum to the check character; 10 is a lower-case x.
inline constexpr std::array<char, 11> CheckCharacterMap = {'1', '0', 'x', '9', '8', '7',
                                                           '6', '5', '4', '3', '2'};

// The first 18 units of the text; a shorter text is followed by zero units.
NumberUnits LoadNumberUnits(std::string_view numberText);

// The check character of units 1 to 17: "11010120990101001" gives '7'.
char ComputeCheckCharacter(const NumberUnits& units);

// Whether unit 18, with an upper-case X read as x, converts to exactly the check character.
bool VerifyCheckCharacter(const NumberUnits& units, char checkCharacter);

// Bytes 1-6, "19", bytes 7-15, then the check character: "110101991301001" gives
// "110101199913010018". The content is not examined.
std::string UpgradeToEighteen(std::string_view fifteenBytes);
inline constexpr std::size_t kUpgradedSize = 18;

// Bytes 7-10, 年, bytes 11-12, 月, bytes 13-14, 日, each cut as far as the text reaches:
// "110101209901010017" gives 2099年01月01日.
std::string MakeBirthDateText(std::string_view numberText);
// The same written to `out`, which has room for kBirthDateTextLimit bytes; gives how many it wrote.
inline constexpr std::size_t kBirthDateTextLimit = 14;
std::size_t WriteBirthDateText(std::string_view numberText, char* out);

// 男 when unit 17 minus 48 is odd, 女 when it is even.
std::string MakeSexText(const NumberUnits& units);

// What the units of a number text give: whether its check character is right, and its sex text
// (one of the fixed texts), from one load of its units.
struct TNumberReading {
  bool checkPassed = false;
  std::string_view sexText;
};
TNumberReading ReadNumber(std::string_view numberText);
// UpgradeToEighteen of exactly 15 bytes, written to `out`, which has room for kUpgradedSize; and
// ReadNumber of what it wrote.
TNumberReading UpgradeAndRead(std::string_view fifteenBytes, char* out);

// `count` bytes from byte position `position` (from 1): fewer when the text ends first, and the
// empty text when the position lies beyond its end.
std::string_view CopyBytes(std::string_view text, std::size_t position, std::size_t count);

}  // namespace idq

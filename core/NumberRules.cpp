#include "NumberRules.h"

#include <CodePage.h>

#include "GbkTexts.h"

namespace idq {

std::string_view CopyBytes(std::string_view text, std::size_t position, std::size_t count) {
  if (position == 0 || position > text.size()) return {};
  return text.substr(position - 1, count);
}

NumberUnits LoadNumberUnits(std::string_view numberText) {
  // A fresh, all-zero value at every load: the units past a short text's end are zero, and no
  // query depends on an earlier one.
  NumberUnits units{};
  std::u16string converted = GbkPrefixToUtf16(numberText, units.size());
  std::copy(converted.begin(), converted.end(), units.begin());
  return units;
}

char ComputeCheckCharacter(const NumberUnits& units) {
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < CheckWeights.size(); ++k) {
    // Unsigned 16-bit subtraction: a digit gives its value, a code below 48 wraps around.
    auto value = static_cast<std::uint16_t>(units[k] - 48);
    sum += value * static_cast<std::uint32_t>(CheckWeights[k]);
  }
  return CheckCharacterMap[sum % 11];
}

bool VerifyCheckCharacter(const NumberUnits& units, char checkCharacter) {
  char16_t last = units[17];
  if (last == u'X') last = u'x';
  return Utf16UnitToGbk(last) == std::string_view(&checkCharacter, 1);
}

std::string UpgradeToEighteen(std::string_view fifteenBytes) {
  std::string upgraded;
  upgraded.reserve(18);
  upgraded.append(CopyBytes(fifteenBytes, 1, 6));
  upgraded.append("19");
  upgraded.append(CopyBytes(fifteenBytes, 7, 9));
  upgraded.push_back(ComputeCheckCharacter(LoadNumberUnits(upgraded)));
  return upgraded;
}

std::string MakeBirthDateText(std::string_view numberText) {
  std::string text;
  text.reserve(14);
  text.append(CopyBytes(numberText, 7, 4));
  text.append(gbk::kYear);
  text.append(CopyBytes(numberText, 11, 2));
  text.append(gbk::kMonth);
  text.append(CopyBytes(numberText, 13, 2));
  text.append(gbk::kDay);
  return text;
}

std::string MakeSexText(const NumberUnits& units) {
  auto value = static_cast<std::uint16_t>(units[16] - 48);
  return std::string(value % 2 == 1 ? gbk::kMale : gbk::kFemale);
}

}  // namespace idq

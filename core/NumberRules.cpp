#include "NumberRules.h"

#include <platform/CodePage.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "detail/GbkTexts.h"

namespace idq {
namespace {

// The pieces one after the other, copied once into a text of the right size.
std::string Concatenate(std::span<const std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text(size, '\0');
  char* out = text.data();
  for (std::string_view piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
  return text;
}

// The same for pieces that each have the width given: copies of fixed sizes, which the compiler
// makes plain moves instead of calls.
template <std::size_t... Widths>
std::string ConcatenateFullPieces(std::span<const std::string_view, sizeof...(Widths)> pieces) {
  std::string text((Widths + ...), '\0');
  char* out = text.data();
  std::size_t piece = 0;
  ((std::memcpy(out, pieces[piece++].data(), Widths), out += Widths), ...);
  return text;
}

}  // namespace

std::string_view CopyBytes(std::string_view text, std::size_t position, std::size_t count) {
  if (position == 0 || position > text.size()) return {};
  return text.substr(position - 1, count);
}

NumberUnits LoadNumberUnits(std::string_view numberText) {
  // A fresh, all-zero value at every load: the units past a short text's end are zero, and no
  // query depends on an earlier one.
  NumberUnits units{};
  // Code page 936 gives every byte below 0x80 as the unit of the same value, one byte a unit; so
  // a number of digits needs no conversion call.
  const std::string_view first = numberText.substr(0, units.size());
  if (IsAscii(first)) {
    std::copy(first.begin(), first.end(), units.begin());
    return units;
  }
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
  // A unit below 0x80 converts to the byte of the same value, a zero unit to the empty text.
  if (last < 0x80) return last != 0 && last == static_cast<unsigned char>(checkCharacter);
  return Utf16UnitToGbk(last) == std::string_view(&checkCharacter, 1);
}

std::string UpgradeToEighteen(std::string_view fifteenBytes) {
  // The last piece keeps the place of the check character, computed from the others.
  const std::string_view pieces[] = {CopyBytes(fifteenBytes, 1, 6), "19",
                                     CopyBytes(fifteenBytes, 7, 9), "?"};
  std::string upgraded =
      fifteenBytes.size() == 15 ? ConcatenateFullPieces<6, 2, 9, 1>(pieces) : Concatenate(pieces);
  const std::string_view unchecked = std::string_view(upgraded).substr(0, upgraded.size() - 1);
  upgraded.back() = ComputeCheckCharacter(LoadNumberUnits(unchecked));
  return upgraded;
}

std::string MakeBirthDateText(std::string_view numberText) {
  const std::string_view pieces[] = {CopyBytes(numberText, 7, 4),  gbk::kYear,
                                     CopyBytes(numberText, 11, 2), gbk::kMonth,
                                     CopyBytes(numberText, 13, 2), gbk::kDay};
  return numberText.size() >= 14 ? ConcatenateFullPieces<4, 2, 2, 2, 2, 2>(pieces)
                                 : Concatenate(pieces);
}

std::string MakeSexText(const NumberUnits& units) {
  auto value = static_cast<std::uint16_t>(units[16] - 48);
  return std::string(value % 2 == 1 ? gbk::kMale : gbk::kFemale);
}

}  // namespace idq

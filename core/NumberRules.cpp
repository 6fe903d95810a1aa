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

// The pieces one after the other, written to `out`; gives the end of what it wrote.
char* WritePieces(std::span<const std::string_view> pieces, char* out) {
  for (std::string_view piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
  return out;
}

// The same for pieces that each have the width given: copies of fixed sizes, which the compiler
// makes plain moves instead of calls.
template <std::size_t... Widths>
char* WriteFullPieces(std::span<const std::string_view, sizeof...(Widths)> pieces, char* out) {
  std::size_t piece = 0;
  ((std::memcpy(out, pieces[piece++].data(), Widths), out += Widths), ...);
  return out;
}

constexpr std::size_t kUnitCount = std::tuple_size_v<NumberUnits>;

// The units of the first `Count` bytes and whether they are all ASCII, which they are for the
// usual number: each its own unit, without a conversion call.
template <std::size_t Count>
bool LoadAsciiUnits(const char* bytes, char16_t* units) {
  unsigned char high = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    units[i] = byte;
    high |= byte;
  }
  return high < 0x80;
}

// Whether the first `Count` bytes are all ASCII.
template <std::size_t Count>
bool AllAscii(const char* bytes) {
  unsigned char high = 0;
  for (std::size_t i = 0; i < Count; ++i) high |= static_cast<unsigned char>(bytes[i]);
  return high < 0x80;
}

// The units of ASCII bytes, read where they are: each byte is its own unit.
struct TAsciiUnits {
  const char* bytes;
  char16_t operator[](std::size_t k) const { return static_cast<unsigned char>(bytes[k]); }
};

// The units of the upgrade of 15 ASCII bytes, read from them: bytes 1-6, "19", bytes 7-15.
struct TUpgradedAsciiUnits {
  const char* fifteenBytes;
  char16_t operator[](std::size_t k) const {
    if (k < 6) return static_cast<unsigned char>(fifteenBytes[k]);
    if (k < 8) return k == 6 ? u'1' : u'9';
    return static_cast<unsigned char>(fifteenBytes[k - 2]);
  }
};

// Units 1 to 17 as NumberUnits, TAsciiUnits or TUpgradedAsciiUnits hold them.
template <typename Units>
char CheckCharacterOf(const Units& units) {
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < CheckWeights.size(); ++k) {
    // Unsigned 16-bit subtraction: a digit gives its value, a code below 48 wraps around.
    auto value = static_cast<std::uint16_t>(units[k] - 48);
    sum += value * static_cast<std::uint32_t>(CheckWeights[k]);
  }
  return CheckCharacterMap[sum % 11];
}

template <typename Units>
std::string_view SexTextOf(const Units& units) {
  auto value = static_cast<std::uint16_t>(units[16] - 48);
  return value % 2 == 1 ? gbk::kMale : gbk::kFemale;
}

// Whether unit 18, `last`, with an upper-case X read as x, converts to exactly the check
// character.
bool VerifyLastUnit(char16_t last, char checkCharacter) {
  if (last == u'X') last = u'x';
  // A unit below 0x80 converts to the byte of the same value, a zero unit to the empty text.
  if (last < 0x80) return last != 0 && last == static_cast<unsigned char>(checkCharacter);
  return Utf16UnitToGbk(last) == std::string_view(&checkCharacter, 1);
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
  if (numberText.size() >= kUnitCount) {
    if (LoadAsciiUnits<kUnitCount>(numberText.data(), units.data())) return units;
  } else if (numberText.size() == kUnitCount - 1) {
    if (LoadAsciiUnits<kUnitCount - 1>(numberText.data(), units.data())) return units;
  } else if (IsAscii(numberText)) {
    std::copy(numberText.begin(), numberText.end(), units.begin());
    return units;
  }
  units = {};
  std::u16string converted = GbkPrefixToUtf16(numberText, units.size());
  std::copy(converted.begin(), converted.end(), units.begin());
  return units;
}

char ComputeCheckCharacter(const NumberUnits& units) { return CheckCharacterOf(units); }

bool VerifyCheckCharacter(const NumberUnits& units, char checkCharacter) {
  return VerifyLastUnit(units[17], checkCharacter);
}

std::string UpgradeToEighteen(std::string_view fifteenBytes) {
  if (fifteenBytes.size() == 15) {
    std::string upgraded(kUpgradedSize, '\0');
    UpgradeAndRead(fifteenBytes, upgraded.data());
    return upgraded;
  }
  // The last piece keeps the place of the check character, computed from the others.
  const std::string_view pieces[] = {CopyBytes(fifteenBytes, 1, 6), "19",
                                     CopyBytes(fifteenBytes, 7, 9), "?"};
  std::string upgraded = Concatenate(pieces);
  const std::string_view unchecked = std::string_view(upgraded).substr(0, upgraded.size() - 1);
  upgraded.back() = ComputeCheckCharacter(LoadNumberUnits(unchecked));
  return upgraded;
}

TNumberReading UpgradeAndRead(std::string_view fifteenBytes, char* out) {
  const std::string_view pieces[] = {fifteenBytes.substr(0, 6), "19", fifteenBytes.substr(6, 9)};
  WriteFullPieces<6, 2, 9>(pieces, out);
  constexpr std::size_t kCheckAt = kUpgradedSize - 1;
  if (AllAscii<15>(fifteenBytes.data())) {
    // The units are those of the bytes given, not read back from those written; unit 18 is the
    // check character itself.
    const TUpgradedAsciiUnits units{fifteenBytes.data()};
    const char check = CheckCharacterOf(units);
    out[kCheckAt] = check;
    return {VerifyLastUnit(static_cast<unsigned char>(check), check), SexTextOf(units)};
  }
  // GBK text: its units are read from what was written.
  out[kCheckAt] = CheckCharacterOf(LoadNumberUnits({out, kCheckAt}));
  return ReadNumber({out, kUpgradedSize});
}

std::string MakeBirthDateText(std::string_view numberText) {
  std::string text(kBirthDateTextLimit, '\0');
  text.resize(WriteBirthDateText(numberText, text.data()));
  return text;
}

std::size_t WriteBirthDateText(std::string_view numberText, char* out) {
  const std::string_view pieces[] = {CopyBytes(numberText, 7, 4),  gbk::kYear,
                                     CopyBytes(numberText, 11, 2), gbk::kMonth,
                                     CopyBytes(numberText, 13, 2), gbk::kDay};
  char* const end = numberText.size() >= 14 ? WriteFullPieces<4, 2, 2, 2, 2, 2>(pieces, out)
                                            : WritePieces(pieces, out);
  return static_cast<std::size_t>(end - out);
}

std::string MakeSexText(const NumberUnits& units) { return std::string(SexTextOf(units)); }

TNumberReading ReadNumber(std::string_view numberText) {
  if (numberText.size() >= kUnitCount && AllAscii<kUnitCount>(numberText.data())) {
    const TAsciiUnits units{numberText.data()};
    return {VerifyLastUnit(units[17], CheckCharacterOf(units)), SexTextOf(units)};
  }
  const NumberUnits units = LoadNumberUnits(numberText);
  return {VerifyCheckCharacter(units, CheckCharacterOf(units)), SexTextOf(units)};
}

}  // namespace idq

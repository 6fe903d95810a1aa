#pragma once

#include <cstdint>

namespace idq {

// A colour as red in the low byte, then green, then blue.
using TColor = std::uint32_t;

constexpr TColor RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}

inline constexpr TColor clGreen = RgbColor(0, 128, 0);
inline constexpr TColor clRed = RgbColor(255, 0, 0);
inline constexpr TColor clBlue = RgbColor(0, 0, 255);

}  // namespace idq

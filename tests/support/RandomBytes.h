#pragma once

// Reproducible random input: every run of a test sees the same bytes.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace idq::test {

// `size` bytes of every value.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Up to `maxSize` bytes drawn from `alphabet`, the next text of `random`.
inline std::string RandomText(std::mt19937& random, std::size_t maxSize,
                              std::string_view alphabet) {
  std::string text(random() % (maxSize + 1), '\0');
  for (char& byte : text) byte = alphabet[random() % alphabet.size()];
  return text;
}

}  // namespace idq::test

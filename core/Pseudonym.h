#pragma once

// Surrogate numbers for pseudonyms: a found number is replaced by another of its form that
// passes its check, chosen by a keyed hash of it, so that the same number under the same key
// always gives the same surrogate and files masked apart still join.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "NumberFinder.h"

namespace idq {

// What a surrogate keeps of the number.
struct TSurrogateOptions {
  bool keepRegion = false;  // its first six digits
  bool keepYear = false;    // its birth year
};

// The text a number (15 or 18 ASCII characters) is hashed as: its 18-character form with an
// upper-case X, so that 110101900307451 and 110101199003074514 are one number.
std::string PseudonymMessage(std::string_view number);

// A surrogate of the number's length from 32 bytes of its keyed hash: a region of `regions`
// (six-digit codes; or its own), a real birth date from 1940-01-01 to 1999-12-31 (within its own
// year when kept, if that year is real and begun by `today`, and then not after its own date),
// a sequence number and, for 18, the check character, in the case the number wrote it. The same
// number gives the same surrogate whatever the day, written with 15 or 18 characters alike.
std::string SurrogateNumber(std::string_view number, const std::array<unsigned char, 32>& digest,
                            std::span<const std::string> regions, TCivilDate today,
                            const TSurrogateOptions& options);

}  // namespace idq

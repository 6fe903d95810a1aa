#pragma once

// Pseudonyms under one key: each found number is replaced by the surrogate its keyed hash
// chooses (Pseudonym.h), the same for every face of the program, the command-line tool and the
// library alike.

#include <platform/KeyedHash.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CodeHistory.h"
#include "DivisionTable.h"
#include "Pseudonym.h"

namespace idq {

// The fewest bytes a key may have: 128 bits, so that no one can try every key.
constexpr std::size_t kShortestPseudonymKey = 16;

// The regions surrogates are of: every county of `table` under a province of `history`, so that
// each surrogate is valid.
std::vector<std::string> SurrogateRegions(const TDivisionTable& table, const TCodeHistory& history);

class TPseudonymizer {
 public:
  // Surrogates under `key` of a region of `regions` (which must outlive it), born by `today`.
  // Throws std::invalid_argument for a key shorter than kShortestPseudonymKey, and
  // std::runtime_error when the system's cryptography fails, as TKeyedHash does.
  TPseudonymizer(std::string_view key, std::span<const std::string> regions, TCivilDate today,
                 const TSurrogateOptions& options);

  // The surrogate of a found number (15 or 18 ASCII characters). The numbers met lately are
  // remembered, so one object serves one thread at a time.
  const std::string& SurrogateOf(std::string_view number);

 private:
  TKeyedHash hash_;
  std::span<const std::string> regions_;
  TCivilDate today_;
  TSurrogateOptions options_;
  std::unordered_map<std::string, std::string> surrogates_;
};

}  // namespace idq

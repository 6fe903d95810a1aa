#include "Pseudonymizer.h"

#include <stdexcept>

#include "NumberMaker.h"

namespace idq {
namespace {

// Enough for the numbers of a large file to be hashed once each, bounded in memory.
constexpr std::size_t kSurrogatesKept = std::size_t{1} << 16;

std::string_view CheckedKey(std::string_view key) {
  if (key.size() < kShortestPseudonymKey) throw std::invalid_argument("the key is too short");
  return key;
}

}  // namespace

std::vector<std::string> SurrogateRegions(const TDivisionTable& table,
                                          const TCodeHistory& history) {
  return RegionCodes(table, history, "");
}

TPseudonymizer::TPseudonymizer(std::string_view key, std::span<const std::string> regions,
                               TCivilDate today, const TSurrogateOptions& options)
    : hash_(CheckedKey(key)), regions_(regions), today_(today), options_(options) {}

const std::string& TPseudonymizer::SurrogateOf(std::string_view number) {
  const std::string message = PseudonymMessage(number);
  // A surrogate keeps the number's length and its x's case: those are part of what is kept.
  const std::string known = message + (number.size() == 15    ? "/15"
                                       : number.back() == 'x' ? "x"
                                                              : "");
  if (const auto found = surrogates_.find(known); found != surrogates_.end()) return found->second;
  if (surrogates_.size() >= kSurrogatesKept) surrogates_.clear();
  std::string surrogate =
      SurrogateNumber(number, hash_.Digest(message), regions_, today_, options_);
  return surrogates_.emplace(known, std::move(surrogate)).first->second;
}

}  // namespace idq

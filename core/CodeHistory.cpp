#include "CodeHistory.h"

#include <algorithm>
#include <stdexcept>

namespace idq {
namespace {

bool IsTwoDigits(std::string_view text) {
  return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

unsigned TwoDigitValue(std::string_view text) {
  return static_cast<unsigned>(text[0] - '0') * 10 + static_cast<unsigned>(text[1] - '0');
}

}  // namespace

TCodeHistory::TCodeHistory(std::span<const std::string_view> revisions,
                           std::span<const TCodeListing> listings)
    : revisions_(revisions), listings_(listings) {
  if (revisions.size() > 32) throw std::invalid_argument("more than 32 revisions");
  for (const TCodeListing& listing : listings) {
    const std::string_view firstTwo = listing.code.substr(0, 2);
    if (listing.code.size() == 6 && listing.code.substr(2) == "0000" && IsTwoDigits(firstTwo)) {
      const unsigned value = TwoDigitValue(firstTwo);
      provinces_[value / 64] |= std::uint64_t{1} << (value % 64);
    }
  }
}

std::span<const TCodeListing> TCodeHistory::ListingsOf(std::string_view code) const {
  const auto first = std::partition_point(listings_.begin(), listings_.end(),
                                          [&](const TCodeListing& l) { return l.code < code; });
  const auto last = std::partition_point(first, listings_.end(),
                                         [&](const TCodeListing& l) { return l.code == code; });
  return {first, last};
}

bool TCodeHistory::HasProvince(std::string_view firstTwo) const {
  if (!IsTwoDigits(firstTwo)) return false;
  const unsigned value = TwoDigitValue(firstTwo);
  return (provinces_[value / 64] >> (value % 64) & 1) != 0;
}

int TCodeHistory::YearOf(unsigned revision) const {
  int year = 0;
  for (const char c : revisions_[revision].substr(0, 4)) year = year * 10 + (c - '0');
  return year;
}

}  // namespace idq

/*
 * Folds listings ordered by code into one summary per code at construction, so that later lookups
 * only read. The constructor merges the listings first, then writes out each code's years, and
 * last indexes the ascending keys by their first four digits. Find goes through that index to a
 * summary, ListingsOf searches the listings themselves, and HasProvince tests a bit set during the
 * merge.
 */
#include "CodeHistory.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace idq {
namespace {

bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint32_t DigitsValue(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

// The six digits as a key; none for anything else.
std::optional<std::uint32_t> KeyOf(std::string_view code) {
  if (code.size() != 6 || !IsDigits(code)) return std::nullopt;
  return DigitsValue(code);
}

// Appends a run of years to "2002-2016,2021".
void AppendYears(std::string& out, int first, int last) {
  if (!out.empty()) out += ',';
  out += std::to_string(first);
  if (last != first) out += '-' + std::to_string(last);
}

}  // namespace

TCodeHistory::TCodeHistory(std::span<const std::string_view> revisions,
                           std::span<const TCodeListing> listings)
    : revisions_(revisions), listings_(listings) {
  // Each revision has one bit of a 32-bit mask, so a 33rd would have none and the shifts below
  // would reach past the mask's width.
  if (revisions.size() > 32) throw std::invalid_argument("more than 32 revisions");
  for (const TCodeListing& listing : listings) {
    const std::optional<std::uint32_t> key = KeyOf(listing.code);
    if (!key) throw std::invalid_argument("a listing whose code is not six digits");
    // Only the last summary is compared, so listings of one code must stand together. The order by
    // code ensures that, and leaves the keys ascending for the binary search below.
    if (summaries_.empty() || summaries_.back().key != *key) {
      summaries_.emplace_back();
      summaries_.back().key = *key;
    }
    TCodeSummary& summary = summaries_.back();
    summary.listed |= listing.revisions;
    // The listings of a code share no revision, so the one of the newest has the highest bits.
    if (summary.newest == nullptr || listing.revisions > summary.newest->revisions) {
      summary.newest = &listing;
    }
    if (listing.code.substr(2) == "0000") {
      // 110000 gives 11, bit 11 of the first word; 650000 gives 65, bit 1 of the second.
      const std::uint32_t province = *key / 10000;
      provinces_[province / 64] |= std::uint64_t{1} << (province % 64);
    }
  }
  for (TCodeSummary& summary : summaries_) {
    int runFirst = 0;
    int runLast = 0;
    for (unsigned revision = 0; revision < revisions.size(); ++revision) {
      if ((summary.listed >> revision & 1) == 0) continue;
      const int year = YearOf(revision);
      if (summary.firstYear == 0) summary.firstYear = year;
      summary.lastYear = year;
      // Revisions of 2002, 2003 and 2005 give '2002-2003,2005': 2005 is past 2003 + 1, so the run
      // is written and another starts. Two revisions of one year stay in one run.
      if (runFirst != 0 && year > runLast + 1) {
        AppendYears(summary.years, runFirst, runLast);
        runFirst = 0;
      }
      if (runFirst == 0) runFirst = year;
      runLast = year;
    }
    if (runFirst != 0) AppendYears(summary.years, runFirst, runLast);
    summary.firstYearText = std::to_string(summary.firstYear);
    summary.lastYearText = std::to_string(summary.lastYear);
    keys_.push_back(summary.key);
  }
  constexpr std::uint32_t kPrefectures = 10000;
  // The extra entry looks for 1000000, above every six-digit key, and so holds the number of keys:
  // Find can read the next start even for prefecture 9999.
  prefectureStarts_.resize(kPrefectures + 1);
  for (std::uint32_t prefecture = 0; prefecture <= kPrefectures; ++prefecture) {
    prefectureStarts_[prefecture] = static_cast<std::uint32_t>(
        std::lower_bound(keys_.begin(), keys_.end(), prefecture * 100) - keys_.begin());
  }
}

std::span<const TCodeListing> TCodeHistory::ListingsOf(std::string_view code) const {
  const auto first = std::partition_point(listings_.begin(), listings_.end(),
                                          [&](const TCodeListing& l) { return l.code < code; });
  const auto last = std::partition_point(first, listings_.end(),
                                         [&](const TCodeListing& l) { return l.code == code; });
  return {first, last};
}

const TCodeSummary* TCodeHistory::Find(std::string_view code) const {
  const std::optional<std::uint32_t> key = KeyOf(code);
  if (!key) return nullptr;
  const std::uint32_t prefecture = *key / 100;
  // 110101 scans only the keys from 110100 to 110199; a key and its summary share one index.
  for (std::uint32_t at = prefectureStarts_[prefecture]; at < prefectureStarts_[prefecture + 1];
       ++at) {
    if (keys_[at] == *key) return &summaries_[at];
  }
  return nullptr;
}

bool TCodeHistory::HasProvince(std::string_view firstTwo) const {
  if (firstTwo.size() != 2 || !IsDigits(firstTwo)) return false;
  const std::uint32_t value = DigitsValue(firstTwo);
  return (provinces_[value / 64] >> (value % 64) & 1) != 0;
}

int TCodeHistory::YearOf(unsigned revision) const {
  return static_cast<int>(DigitsValue(revisions_[revision].substr(0, 4)));
}

}  // namespace idq

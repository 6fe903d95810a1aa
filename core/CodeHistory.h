#pragma once

// The division codes of every revision of GB/T 2260 that the program carries: which revisions
// list a code, and the province, prefecture and county names each gave it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace idq {

// One code under one set of names, and the revisions that list it so.
struct TCodeListing {
  std::string_view code;
  std::uint32_t revisions = 0;  // bit i: the i-th revision, oldest first
  // GBK; empty below the code's own level, and the prefecture where the revision lists none
  // above the county.
  std::string_view province;
  std::string_view prefecture;
  std::string_view county;
};

// What all the listings of one code say, worked out once.
struct TCodeSummary {
  std::uint32_t key = 0;         // the code's six digits as a number
  std::uint32_t listed = 0;      // the revisions that list it, under any names
  const TCodeListing* newest{};  // the listing of the newest of them
  int firstYear = 0;             // of the oldest revision that lists it
  int lastYear = 0;              // of the newest
  std::string firstYearText;     // firstYear in digits
  std::string lastYearText;
  std::string years;  // the years that list it, runs as ranges: 2002-2016,2021
};

class TCodeHistory {
 public:
  // `revisions` as YYYYMM, oldest first, at most 32; `listings` ordered by code. Both must
  // outlive the history.
  TCodeHistory(std::span<const std::string_view> revisions, std::span<const TCodeListing> listings);
  // Its summaries are pointed into; it stays where it was made.
  TCodeHistory(const TCodeHistory&) = delete;
  TCodeHistory& operator=(const TCodeHistory&) = delete;

  std::span<const std::string_view> Revisions() const { return revisions_; }
  std::span<const TCodeListing> Listings() const { return listings_; }
  // Every listing of the six-digit code; none for a code no revision lists.
  std::span<const TCodeListing> ListingsOf(std::string_view code) const;
  // The summary of the six-digit code; null when no revision lists it.
  const TCodeSummary* Find(std::string_view code) const;
  // Whether some revision lists the province of these two digits (its code ends in 0000).
  bool HasProvince(std::string_view firstTwo) const;
  // The year of the i-th revision: 200612 gives 2006.
  int YearOf(unsigned revision) const;

 private:
  std::span<const std::string_view> revisions_;
  std::span<const TCodeListing> listings_;
  std::vector<TCodeSummary> summaries_;  // by key
  std::vector<std::uint32_t> keys_;      // their keys, in a few cache lines for the search
  // By a key's first four digits: where the keys that start so begin in keys_; one more entry
  // ends the last. A search reads the few keys of one prefecture.
  std::vector<std::uint32_t> prefectureStarts_;
  std::uint64_t provinces_[2] = {0, 0};  // bit n: two digits n, from 00 to 99
};

}  // namespace idq

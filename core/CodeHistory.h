#pragma once

// The division codes of every revision of GB/T 2260 that the program carries: which revisions
// list a code, and the province, prefecture and county names each gave it.

#include <cstdint>
#include <span>
#include <string_view>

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

class TCodeHistory {
 public:
  // `revisions` as YYYYMM, oldest first, at most 32; `listings` ordered by code.
  TCodeHistory(std::span<const std::string_view> revisions, std::span<const TCodeListing> listings);

  std::span<const std::string_view> Revisions() const { return revisions_; }
  std::span<const TCodeListing> Listings() const { return listings_; }
  // Every listing of the six-digit code; none for a code no revision lists.
  std::span<const TCodeListing> ListingsOf(std::string_view code) const;
  // Whether some revision lists the province of these two digits (its code ends in 0000).
  bool HasProvince(std::string_view firstTwo) const;
  // The year of the i-th revision: 200612 gives 2006.
  int YearOf(unsigned revision) const;

 private:
  std::span<const std::string_view> revisions_;
  std::span<const TCodeListing> listings_;
  std::uint64_t provinces_[2] = {0, 0};  // bit n: two digits n, from 00 to 99
};

}  // namespace idq

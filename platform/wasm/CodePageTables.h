#pragma once

// Code page 936 as tables, for a system without ICU; generated from ICU's own table by
// make_code_page_tables.py, so they give what the Linux build gives.

#include <cstddef>
#include <cstdint>

namespace idq::backend {

inline constexpr unsigned kFirstLead = 0x81;
inline constexpr unsigned kFirstTrail = 0x40;
// Trail bytes 0x40 to 0xFE but 0x7F, for each lead byte 0x81 to 0xFE.
inline constexpr std::size_t kTrailsPerLead = 0xFE - kFirstTrail;
inline constexpr std::size_t kPairCount = (0xFE - kFirstLead + 1) * kTrailsPerLead;

constexpr std::size_t PairIndex(unsigned lead, unsigned trail) {
  return (lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail) - (trail > 0x7F ? 1 : 0);
}

// The units of the two single bytes above ASCII, 0x80 and 0xFF.
extern const char16_t kUnitOf80;
extern const char16_t kUnitOfFF;
// The unit of each pair.
extern const char16_t kUnitOfPair[kPairCount];
// The GBK of each unit: a byte (below 0x100), a pair (lead << 8 | trail), or kUnmappable.
inline constexpr std::uint16_t kUnmappable = 0xFFFF;
extern const std::uint16_t kGbkOfUnit[0x10000];

}  // namespace idq::backend

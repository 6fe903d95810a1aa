/*
 * Keeps the UTF-8 of GBK pairs in a flat array, filled once by running GbkToUtf8 on one pair at a
 * time. TryWrite converts from it straight into the caller's buffer and gives up on the whole text
 * at a pair whose entry has size 0. AppendGbkAsUtf8 makes the room, trims it to the returned end,
 * or falls back to GbkToUtf8.
 */
#include "GbkToUtf8Table.h"

#include <algorithm>

#include "CodePage.h"

namespace idq {
namespace {

// Needs a lead in 0x81..0xFE and a trail in 0x40..0xFE: 0x81 0x40 gives 0, 0xFE 0xFE gives 125 *
// 191 + 190 = 24065, the last entry.
std::size_t Index(unsigned char lead, unsigned char trail) {
  return (lead - 0x81u) * 0xBFu + (trail - 0x40u);
}

}  // namespace

// Code page 936 is stateless, so converting a text pair by pair gives what converting it whole
// gives.
TGbkToUtf8Table::TGbkToUtf8Table() {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (!IsGbkTrailByte(static_cast<unsigned char>(trail))) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = GbkToUtf8(std::string_view(pair, 2));
      if (utf8.size() < 2 || utf8.size() > 3 || utf8 == "\xEF\xBF\xBD") continue;
      TEntry& entry =
          entries_[Index(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
      entry.size = static_cast<unsigned char>(utf8.size());
      std::copy(utf8.begin(), utf8.end(), entry.bytes.begin());
    }
  }
}

const TGbkToUtf8Table& TGbkToUtf8Table::Get() {
  static const TGbkToUtf8Table table;
  return table;
}

char* TGbkToUtf8Table::TryWrite(char* at, std::string_view gbk, const TByteSet& refused) const {
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (byte < 0x80) {
      if (refused[byte]) return nullptr;
      *at++ = gbk[i];
      continue;
    }
    if (GbkCharacterLength(gbk, i) != 2) return nullptr;
    const TEntry& entry = entries_[Index(byte, static_cast<unsigned char>(gbk[i + 1]))];
    if (entry.size == 0) return nullptr;
    // All three bytes, whatever the size: a fixed copy, and the room is there.
    at[0] = entry.bytes[0];
    at[1] = entry.bytes[1];
    at[2] = entry.bytes[2];
    at += entry.size;
    // Skips the trail byte, which may be below 0x80 and would otherwise be read as ASCII.
    ++i;
  }
  return at;
}

void AppendGbkAsUtf8(std::string_view gbk, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + MaxTableUtf8Size(gbk.size()));
  if (const char* end = TGbkToUtf8Table::Get().TryWrite(out.data() + start, gbk)) {
    out.resize(static_cast<std::size_t>(end - out.data()));
    return;
  }
  // Drops what the failed TryWrite left, keeping the text out held before.
  out.resize(start);
  out += GbkToUtf8(gbk);
}

}  // namespace idq

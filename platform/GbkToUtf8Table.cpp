/*
 * Turns GBK into UTF-8 by looking up each double-byte character in a table that GbkToUtf8 fills.
 * The table is built once, on the first call of Get(). TryWrite gives up with null on a pair
 * without an entry, and AppendGbkAsUtf8 then converts the whole text with GbkToUtf8.
 */
#include "GbkToUtf8Table.h"

#include <algorithm>
#include <cstring>

#include "CodePage.h"

namespace idq {
namespace {

std::size_t Index(unsigned char lead, unsigned char trail) {
  // Each lead byte has a row of 0xBF (191) trail slots, 0x40 to 0xFE: the pair B0 A1 lands at 47 *
  // 191 + 97 = 9074.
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
      // A pair skipped here is given no size, and TryWrite returns null when it meets size 0.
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
  const char* in = gbk.data();
  const char* const end = in + gbk.size();
  while (in < end) {
    const auto byte = static_cast<unsigned char>(*in);
    if (byte < 0x80) {
      if (refused[byte]) return nullptr;
      *at++ = *in++;
      continue;
    }
    if (!IsGbkLeadByte(byte) || end - in < 2) return nullptr;
    const auto trail = static_cast<unsigned char>(in[1]);
    if (!IsGbkTrailByte(trail)) return nullptr;
    const TEntry& entry = entries_[Index(byte, trail)];
    if (entry.size == 0) return nullptr;
    // All three bytes, whatever the size: a fixed copy, and the room is there.
    std::memcpy(at, entry.bytes.data(), 3);
    at += entry.size;
    in += 2;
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
  // Drops what TryWrite wrote before it gave up, so that the full conversion follows directly on
  // what `out` held at entry.
  out.resize(start);
  out += GbkToUtf8(gbk);
}

}  // namespace idq

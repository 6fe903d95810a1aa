#include <gtest/gtest.h>
#include <platform/CodePage.h>
#include <platform/GbkToUtf8Table.h>

#include <optional>
#include <random>
#include <string>

#include "RandomBytes.h"

// The table against the code-page layer's own conversion, which it must give exactly.

namespace idq {
namespace {

// What the table writes for `gbk`, or nothing when it refuses the text.
std::optional<std::string> TableUtf8(std::string_view gbk, const TByteSet& refused = {}) {
  std::string out(MaxTableUtf8Size(gbk.size()), '\0');
  const char* end = TGbkToUtf8Table::Get().TryWrite(out.data(), gbk, refused);
  if (end == nullptr) return std::nullopt;
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

// Every pair of a lead and a trail byte. The table may refuse only a pair that the code page
// does not map, which the whole conversion then answers.
TEST(GbkToUtf8Table, GivesTheConversionOfEveryPair) {
  int held = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string_view gbk(pair, 2);
      const std::string expected = GbkToUtf8(gbk);
      const std::optional<std::string> table = TableUtf8(gbk);
      if (!table) {
        EXPECT_EQ(expected, "\uFFFD") << std::hex << lead << ' ' << trail;
      } else {
        ++held;
        EXPECT_EQ(*table, expected) << std::hex << lead << ' ' << trail;
      }
      // Appended after what the buffer holds.
      std::string appended = "1";
      AppendGbkAsUtf8(gbk, appended);
      EXPECT_EQ(appended.substr(1), expected) << std::hex << lead << ' ' << trail;
    }
  }
  // 126 lead bytes by 190 trail bytes, all mapped.
  EXPECT_EQ(held, 23940);
}

// A text the table cannot hold is still converted whole, as the code-page layer converts it.
TEST(GbkToUtf8Table, AppendsWhatTheWholeConversionGives) {
  std::mt19937 random(11);
  const char alphabet[] = {'1', '\\', '\t', '\x80', '\x81', '\xA1', '\xAA', '\xC4', '\xFF', '\x40'};
  for (int round = 0; round < 2000; ++round) {
    const std::string text =
        test::RandomText(random, 23, std::string_view(alphabet, sizeof alphabet));
    std::string appended = "x";
    AppendGbkAsUtf8(text, appended);
    ASSERT_EQ(appended.substr(1), GbkToUtf8(text)) << "round " << round;
  }
}

TEST(GbkToUtf8Table, RefusesTextsItCannotHoldOrThatHoldARefusedByte) {
  TByteSet tab{};
  tab['\t'] = true;
  EXPECT_EQ(TableUtf8("\xB1\xB1 1", tab), "\u5317 1");
  const struct {
    const char* name;
    std::string gbk;
  } kRefused[] = {
      {"LoneLeadAtEnd", "1\x81"},
      {"LeadBeforeAscii",
       "\x81"
       "1"},
      {"EuroSign", "\x80"},
      {"PrivateUse0xFF", "\xFF"},
      {"RefusedByte", "\xB1\xB1\t"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TableUtf8(c.gbk, tab), std::nullopt);
  }
  // A lead byte that ends the text is lone even where the bytes after the text would pair it.
  const std::string pair = "1\xB1\xB1";
  EXPECT_EQ(TableUtf8(std::string_view(pair).substr(0, 2)), std::nullopt);
}

}  // namespace
}  // namespace idq

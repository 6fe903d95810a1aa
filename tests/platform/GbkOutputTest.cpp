#include <gtest/gtest.h>
#include <platform/CodePage.h>
#include <platform/GbkOutput.h>

#include <optional>
#include <random>
#include <string>

#include "RandomBytes.h"

// The one conversion of a result's GBK texts into the output encoding, against the code-page
// layer's whole conversion.

namespace idq {
namespace {

// What TryWrite writes for `gbk`, or nothing when it leaves the text to Append.
std::optional<std::string> Written(const TGbkOutput& output, std::string_view gbk,
                                   const TByteSet* refused = nullptr) {
  std::string out(output.MaxSize(gbk.size()), '\0');
  const char* end = refused == nullptr ? output.TryWrite(out.data(), gbk)
                                       : output.TryWrite(out.data(), gbk, *refused);
  if (end == nullptr) return std::nullopt;
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(GbkOutput, GivesEachTextInEitherEncodingAsTheWholeConversionDoes) {
  std::mt19937 random(5);
  const char alphabet[] = {'1', 'x', '\t', '\x80', '\x81', '\xB1', '\xC4', '\xFF', '\x40', '\xA3'};
  for (const bool toUtf8 : {false, true}) {
    const TGbkOutput output(toUtf8);
    for (int round = 0; round < 2000; ++round) {
      const std::string gbk =
          test::RandomText(random, 17, std::string_view(alphabet, sizeof alphabet));
      const std::string expected = toUtf8 ? GbkToUtf8(gbk) : gbk;
      std::string appended = "x";
      output.Append(gbk, appended);
      ASSERT_EQ(appended.substr(1), expected) << toUtf8 << " round " << round;
      std::string scratch;
      ASSERT_EQ(output.Converted(gbk, scratch), expected) << toUtf8 << " round " << round;
      // TryWrite gives the same or, in UTF-8 only, leaves the text to Append (a byte above 0x7F
      // that starts no pair).
      const std::optional<std::string> written = Written(output, gbk);
      ASSERT_EQ(Written(output, gbk, &kNoBytes), written) << toUtf8 << " round " << round;
      if (written) {
        ASSERT_EQ(*written, expected) << toUtf8 << " round " << round;
      } else {
        ASSERT_TRUE(toUtf8) << "round " << round;
      }
    }
  }
}

TEST(GbkOutput, LeavesATextWithARefusedByteToTheCaller) {
  TByteSet tab{};
  tab['\t'] = true;
  for (const bool toUtf8 : {false, true}) {
    const TGbkOutput output(toUtf8);
    EXPECT_EQ(Written(output, "\xB1\xB1 1", &tab), toUtf8 ? "\u5317 1" : "\xB1\xB1 1");
    EXPECT_EQ(Written(output, "\xB1\xB1\t1", &tab), std::nullopt) << toUtf8;
  }
}

}  // namespace
}  // namespace idq

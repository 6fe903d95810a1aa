#include <CodePage.h>
#include <gtest/gtest.h>

#include <random>

namespace idq {
namespace {

struct CodePageCase {
  const char* name;
  std::string gbk;
  std::u16string utf16;
};

// Values of the code page 936 table as the platform defines it.
const CodePageCase kCodePageCases[] = {
    {"Ascii", "11x", u"11x"},
    {"EuroSignAt0x80", "\x80", u"\u20AC"},
    {"PrivateUseAt0xFF", "\xFF", u"\uF8F5"},
    {"EmDashAtA1AA", "\xA1\xAA", u"\u2014"},
    {"IdeographicSpace", "\xA1\xA1", u"\u3000"},
    {"OutsideGb2312", "\x88\xAC", u"\u57C7"},  // 埇
    {"UserDefinedArea", "\xAA\xA1", u"\uE000"},
    {"FullWidthDigit", "\xA3\xB1", u"\uFF11"},
};

TEST(CodePage, MapsTheTableBothWays) {
  for (const auto& c : kCodePageCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkToUtf16(c.gbk), c.utf16);
    EXPECT_EQ(Utf16ToGbk(c.utf16), c.gbk);
    if (c.utf16.size() == 1) {
      EXPECT_EQ(Utf16UnitToGbk(c.utf16[0]), c.gbk);
    }
  }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(GbkToUtf16("1\x81"), u"1\uFFFD");  // lone lead byte at the end
  EXPECT_EQ(GbkToUtf16("\x81\x20"
                       "1")
                .back(),
            u'1');  // an ASCII byte after a lead is kept
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(Utf16UnitToGbk(0), "");
  EXPECT_EQ(Utf16UnitToGbk(char16_t{0xD800}), "?");  // lone surrogate
  EXPECT_EQ(Utf16ToGbk(u"a\uD55Cb"), "a?b");         // Hangul is not in GBK
  // Default-ignorable characters are no exception: none may vanish from a number unseen.
  EXPECT_EQ(Utf16ToGbk(u"1\u00AD2\u200B3\uFEFF"), "1?2?3?");
  bool invalid = false;
  EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD", &invalid), "\xD6\xD0");  // 中
  EXPECT_FALSE(invalid);
  EXPECT_EQ(Utf8ToGbk("a\xC3", &invalid), "a?");
  EXPECT_TRUE(invalid);
}

TEST(CodePage, Utf8RoundTripsThroughGbk) {
  const std::string utf8 = "110101　北京市（市辖区）埇桥区€";
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(utf8)), utf8);
  EXPECT_EQ(GbkToUtf8("\xC4"), "\xEF\xBF\xBD");  // a split character decodes to U+FFFD
}

TEST(CodePage, PrefixGivesTheSameUnitsAsTheWholeText) {
  std::mt19937 random(7);
  const char alphabet[] = {'1', 'x', ' ', '\x80', '\x81', '\xA1', '\xAA', '\xC4', '\xFF', '\x40'};
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 48, '\0');
    for (char& byte : text) byte = alphabet[random() % sizeof alphabet];
    std::u16string whole = GbkToUtf16(text);
    whole.resize(std::min<std::size_t>(whole.size(), 18));
    ASSERT_EQ(GbkPrefixToUtf16(text, 18), whole) << "round " << round;
  }
}

}  // namespace
}  // namespace idq

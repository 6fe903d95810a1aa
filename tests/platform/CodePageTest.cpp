#include <gtest/gtest.h>
#include <platform/CodePage.h>

#include <cstdint>
#include <random>

#include "RandomBytes.h"

// Runs unchanged on every system: the tables pin what the code-page layer gives, so the
// system's own conversion and ICU must agree on each case, invalid input included.

namespace idq {
namespace {

struct CodePageCase {
  const char* name;
  std::string gbk;
  std::u16string utf16;
};

// Values of the code page 936 table, both ways.
const CodePageCase kCodePageCases[] = {
    {"Ascii", "11x", u"11x"},
    {"EuroSignAt0x80", "\x80", u"\u20AC"},
    {"PrivateUseAt0xFF", "\xFF", u"\uF8F5"},
    {"EmDashAtA1AA", "\xA1\xAA", u"\u2014"},
    {"IdeographicSpace", "\xA1\xA1", u"\u3000"},
    {"OutsideGb2312", "\x88\xAC", u"\u57C7"},  // 埇
    {"UserDefinedArea", "\xAA\xA1", u"\uE000"},
    {"LastPair", "\xFE\xFE", u"\uE4C5"},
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

// A lead byte without a trail byte is one U+FFFD, and the byte after it is read anew: the
// system's own conversion would swallow an ASCII byte there.
const CodePageCase kInvalidGbkCases[] = {
    {"LoneLeadAtEnd", "1\x81", u"1\uFFFD"},
    {"LeadBeforeDigit",
     "\x81"
     "0",
     u"\uFFFD0"},
    {"LeadBeforeBlank", "\xA1 ", u"\uFFFD "},
    {"LeadBeforeDelete", "\x81\x7F", u"\uFFFD\u007F"},
    {"LeadBeforeLineFeed", "\x81\n", u"\uFFFD\n"},
    {"LeadBefore0xFF", "\x81\xFF@", u"\uFFFD\uF8F5@"},
    {"LeadBeforeLeadPair", "\x81\x81\x40", u"\u4E96@"},
    {"TwoLoneLeads", "\x81\x30\x82\x31", u"\uFFFD0\uFFFD1"},
};

TEST(CodePage, InvalidGbkBecomesReplacementCharacters) {
  for (const auto& c : kInvalidGbkCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkToUtf16(c.gbk), c.utf16);
  }
  EXPECT_EQ(GbkToUtf8("\xC4"), "\xEF\xBF\xBD");  // a split character decodes to U+FFFD
}

struct ToGbkCase {
  const char* name;
  std::u16string utf16;
  std::string gbk;
};

// Every character GBK cannot hold is one "?": never a look-alike, never nothing.
const ToGbkCase kUnmappableCases[] = {
    {"Hangul", u"a\uD55Cb", "a?b"},
    {"YenSign", u"\u00A5", "?"},
    {"SuperscriptTwo", u"\u00B2", "?"},
    {"DefaultIgnorables", u"1\u00AD2\u200B3\uFEFF", "1?2?3?"},
    {"OutsideTheBmp",
     u"1\U0001F600"
     "2",
     "1?2"},
    {"LoneHighSurrogate",
     u"1\xD800"
     "2",
     "1?2"},
    {"LoneLowSurrogate", u"\xDC00\xDC00", "??"},
};

TEST(CodePage, UnmappableCharactersBecomeOneQuestionMarkEach) {
  for (const auto& c : kUnmappableCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToGbk(c.utf16), c.gbk);
  }
  EXPECT_EQ(Utf16UnitToGbk(0), "");
  EXPECT_EQ(Utf16UnitToGbk(char16_t{0xD800}), "?");
}

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::string gbk;
  bool invalid;
};

// Invalid UTF-8 is one "?" per maximal ill-formed subsequence.
const Utf8Case kUtf8Cases[] = {
    {"Chinese", "\xE4\xB8\xAD", "\xD6\xD0", false},  // 中
    {"OutsideTheBmp", "\xF0\x9F\x98\x80", "?", false},
    {"TruncatedAtEnd", "a\xC3", "a?", true},
    {"TruncatedThreeBytes",
     "\xE4\xB8"
     "1",
     "?1", true},
    {"OverlongNul", "\xC0\x80", "??", true},
    {"OverlongThreeBytes", "\xE0\x80\x80", "???", true},
    {"EncodedSurrogate", "\xED\xA0\x80", "???", true},
    {"AboveMaximum", "\xF4\x90\x80\x80", "????", true},
    {"StrayContinuation",
     "1\x80"
     "2",
     "1?2", true},
    {"InvalidByte", "\xFF", "?", true},
};

TEST(CodePage, ConvertsUtf8ToGbk) {
  for (const auto& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    bool invalid = !c.invalid;
    EXPECT_EQ(Utf8ToGbk(c.utf8, &invalid), c.gbk);
    EXPECT_EQ(invalid, c.invalid);
  }
}

TEST(CodePage, Utf8RoundTripsThroughGbkAndUtf16) {
  const std::string utf8 = "110101　北京市（市辖区）埇桥区€";
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(utf8)), utf8);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8 + "\xF0\x9F\x98\x80")), utf8 + "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");  // a lone surrogate becomes U+FFFD
}

// FNV-1a, to pin whole mappings in one number.
std::uint64_t Fingerprint(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (char byte : bytes) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
  }
  return hash;
}

// Every unit and every byte pair, so the systems agree on the whole table, not only on the
// cases above. The fingerprints were taken from the ICU build.
TEST(CodePage, WholeTableIsTheSameOnEverySystem) {
  std::string gbkOfEveryUnit;
  for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
    gbkOfEveryUnit += Utf16UnitToGbk(static_cast<char16_t>(unit));
    gbkOfEveryUnit += '\n';
  }
  EXPECT_EQ(Fingerprint(gbkOfEveryUnit), 12827945310602614964u);

  std::string utf8OfEveryPair;
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      utf8OfEveryPair += GbkToUtf8(std::string_view(pair, 2));
      utf8OfEveryPair += '\n';
    }
  }
  EXPECT_EQ(Fingerprint(utf8OfEveryPair), 841248996890694229u);
}

TEST(CodePage, PrefixGivesTheSameUnitsAsTheWholeText) {
  std::mt19937 random(7);
  const char alphabet[] = {'1', 'x', ' ', '\x80', '\x81', '\xA1', '\xAA', '\xC4', '\xFF', '\x40'};
  for (int round = 0; round < 2000; ++round) {
    const std::string text =
        test::RandomText(random, 47, std::string_view(alphabet, sizeof alphabet));
    std::u16string whole = GbkToUtf16(text);
    whole.resize(std::min<std::size_t>(whole.size(), 18));
    ASSERT_EQ(GbkPrefixToUtf16(text, 18), whole) << "round " << round;
  }
}

// Whole blocks are checked a block at a time: the verdict is that of the sequence-by-sequence
// reading that conversion makes, a sequence cut by a block's end or the text's included.
TEST(CodePage, IsValidUtf8AgreesWithTheConversion) {
  const std::vector<std::string> pieces = {"a",
                                           " 1",
                                           "\xC2\x80",
                                           "\xDF\xBF",
                                           "中",
                                           "\xE0\xA0\x80",
                                           "\xE0\x9F\x80",
                                           "\xED\x9F\xBF",
                                           "\xED\xA0\x80",
                                           "\xEF\xBF\xBF",
                                           "\xF0\x90\x80\x80",
                                           "\xF0\x8F\xBF\xBF",
                                           "\xF4\x8F\xBF\xBF",
                                           "\xF4\x90\x80\x80",
                                           "\xF5\x80\x80\x80",
                                           "\xC0\x80",
                                           "\xC1",
                                           "\x80",
                                           "\xBF",
                                           "\xE4",
                                           "\xE4\xB8",
                                           "\xFF",
                                           "😀"};
  std::mt19937 random(5);
  for (int round = 0; round < 50000; ++round) {
    std::string text(random() % 70, 'x');  // so that pieces cross the block ends
    for (std::size_t n = random() % 40; n > 0; --n) text += pieces[random() % pieces.size()];
    bool invalid = false;
    Utf8ToGbk(text, &invalid);
    ASSERT_EQ(IsValidUtf8(text), !invalid) << testing::PrintToString(text);
  }
}

// Both block paths (the one this processor may choose and the one every processor has) give the
// verdict of the sequence-by-sequence reading, for every lead byte and its second byte at every
// place across the ends of 32- and 64-byte blocks, cut at every length and at the text's end.
TEST(CodePage, IsValidUtf8PathsAgreeOnEveryLeadAcrossBlockEnds) {
  const auto expect = [](const std::string& text) {
    bool invalid = false;
    Utf8ToGbk(text, &invalid);
    ASSERT_EQ(IsValidUtf8(text), !invalid) << testing::PrintToString(text);
    ASSERT_EQ(IsValidUtf8Baseline(text), !invalid) << testing::PrintToString(text);
  };
  const std::string seconds = "a\x80\x8F\x90\x9F\xA0\xBF\xC2\xE4\xF0";
  for (int lead = 0x7F; lead <= 0xFF; ++lead) {
    for (const char second : seconds) {
      const std::string sequence = {static_cast<char>(lead), second, '\x80', '\x80'};
      for (std::size_t length = 1; length <= sequence.size(); ++length) {
        for (std::size_t at = 26; at <= 70; ++at) {
          std::string text = std::string(at % 3, 'x');
          while (text.size() + 3 <= at) text += "中";
          text += sequence.substr(0, length);
          expect(text);
          expect(text + "中");
          expect(text + std::string(64, 'y'));
        }
      }
    }
  }
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 200, 'x');
    for (char& byte : text) {
      const unsigned draw = random() % 8;
      if (draw == 0) byte = static_cast<char>(random() % 0x80);
      if (draw >= 1) byte = static_cast<char>(0x80 + random() % 0x80);
    }
    expect(text);
  }
}

TEST(CodePage, IsAsciiFindsAHighByteAnywhere) {
  // Past a few words and their tail, at every place the byte can stand.
  for (std::size_t size = 0; size <= 25; ++size) {
    const std::string ascii(size, '\x7F');
    EXPECT_TRUE(IsAscii(ascii)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string text = ascii;
      text[at] = '\x80';
      EXPECT_FALSE(IsAscii(text)) << size << " " << at;
    }
  }
  static_assert(IsAscii("110101") && !IsAscii("\xB1\xB1"));
}

}  // namespace
}  // namespace idq

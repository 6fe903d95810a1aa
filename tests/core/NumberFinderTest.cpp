/*
 * Checks the search for ID numbers in running text and the masking of what it finds, in UTF-8 and
 * in GBK. Tables of small texts fix the rules one at a time; then random texts are searched both
 * by FindNumbers and by a plain reading of a list of characters, and the two must agree. The same
 * random texts are also cut in two and searched by halves, which must give the results of the
 * whole once offsets and columns are shifted.
 */
#include <core/NumberFinder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <random>

#include "CharacterListFinder.h"
#include "GbkLiteral.h"

namespace idq {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// in the namespace of TFoundNumber. Without it a failed comparison would print the raw bytes of
// the struct.
void PrintTo(const TFoundNumber& found, std::ostream* out) {
  *out << "{" << found.offset << ", " << found.length << ", " << found.column << ", "
       << found.number << "}";
}

namespace {

using test::Gbk;

// Eighteen digits without a blank, so a plain ASCII match has length 18; its groups of six, eight
// and four are 110101, 19900307 and 4514.
constexpr char kValid[] = "110101199003074514";

TEST(FindNumbers, FindsCandidatesOnlyWhereARunOfLettersAndDigitsIsExactlyANumber) {
  const struct {
    const char* name;
    std::string text;
    // Offset and length count bytes, the column counts characters, and the number is in ASCII
    // whatever the width in the text. In "FullWidth" one character of three bytes comes first, so
    // the offset is 3 and the column 1, and eighteen digits of three bytes give length 54. A
    // lower-case x stays as it is written.
    std::vector<TFoundNumber> expected;
  } cases[] = {
      {"InProse", "id 110101199003074514, ok", {{3, 18, 3, kValid}}},
      {"WholeText", kValid, {{0, 18, 0, kValid}}},
      {"FifteenDigits", "(110101900307451)", {{1, 15, 1, "110101900307451"}}},
      {"LowerAndUpperX",
       "11010119800101007x;11010119800101007X",
       {{0, 18, 0, "11010119800101007x"}, {19, 18, 19, "11010119800101007X"}}},
      {"XNotLast", "1101011980010100X7", {}},
      {"SixteenAndSeventeenDigits", "1101011990030745 11010119900307451", {}},
      {"NineteenDigits", "1101011990030745140", {}},
      {"CardNumber", "card 6222021234567890123 ok", {}},
      {"NineAfterSixteenBytes",
       "a card, then an id: 910101199003074514.",
       {{20, 18, 20, "910101199003074514"}}},
      {"LetterBefore", "a110101199003074514", {}},
      {"LetterAfter", "110101199003074514b", {}},
      {"UnderscoreAndDotAreNoLetters", "_110101199003074514.", {{1, 18, 1, kValid}}},
      {"FifteenDigitsThenX", "110101900307451X", {}},
      {"Utf8BeforeCountsCharacters", "号码：110101199003074514", {{9, 18, 3, kValid}}},
      // As a replacement character would be shown for each: a stray continuation byte is one
      // character, a lead byte cut short one with the continuation bytes it has.
      {"StrayContinuationBytes", "\x80\xBF 110101199003074514", {{3, 18, 3, kValid}}},
      {"StrayAfterCharacter",
       "号\x80"
       "110101199003074514",
       {{4, 18, 2, kValid}}},
      {"LeadCutShort", "\xE5\x8F \xF0\x9F\x98 110101199003074514", {{7, 18, 4, kValid}}},
      {"FullWidth", "是１１０１０１１９９００３０７４５１４。", {{3, 54, 1, kValid}}},
      {"FullWidthX", "１１０１０１１９８００１０１００７Ｘ", {{0, 54, 0, "11010119800101007X"}}},
      {"FullWidthLetterAfter", "110101199003074514Ａ", {}},
      {"FullWidthDigitAfter", "110101199003074514０", {}},
      {"MixedWidths", "11010119900307451４", {{0, 20, 0, kValid}}},
      {"SpacedNeedsTheOption", "110101 19900307 4514", {}},
  };
  for (const auto& c : cases) {
    // The whole list is compared, so an extra match fails as surely as a missing one. That matters
    // for the empty rows: nineteen digits contain two runs of eighteen, and neither may be
    // reported.
    EXPECT_EQ(FindNumbers(c.text), c.expected) << c.name;
  }
}

TEST(FindNumbers, ReadsGbkCharacterByCharacter) {
  // 0x81 0x41 is one GBK character; in UTF-8 0x41 is the letter A before the digits.
  const std::string afterTrailLetter = std::string("\x81\x41") + kValid;
  EXPECT_EQ(FindNumbers(afterTrailLetter, {TTextEncoding::Gbk}),
            (std::vector<TFoundNumber>{{2, 18, 1, kValid}}));
  EXPECT_EQ(FindNumbers(afterTrailLetter, {TTextEncoding::Utf8}), std::vector<TFoundNumber>{});

  // Three characters of two bytes put the number at byte 6 and column 3, and its fifteen digits
  // take 30 bytes. Read as UTF-8 the same bytes form no full-width digits, so the encoding has to
  // be given correctly for anything to be found.
  const std::string fullWidth = Gbk("号码：１１０１０１９００３０７４５１");
  EXPECT_EQ(FindNumbers(fullWidth, {TTextEncoding::Gbk}),
            (std::vector<TFoundNumber>{{6, 30, 3, "110101900307451"}}));
  EXPECT_EQ(FindNumbers(fullWidth, {TTextEncoding::Utf8}), std::vector<TFoundNumber>{});
}

// The length covers the separators while the number leaves them out: 6 + 1 + 8 + 1 + 4 gives 20,
// and three fours after the six give 21. A no-break space takes two bytes in UTF-8 and an
// ideographic one three, hence 22 and 27. In "RestartsAfterASix" the group after 123456 has six
// digits, not eight, so it must be tried again as the first group of a number.
TEST(FindNumbers, FindsGroupsOfSixEightAndFourOrSixAndThreeFoursWhenSpaced) {
  const TFindOptions spaced{TTextEncoding::Utf8, true};
  const struct {
    const char* name;
    std::string text;
    std::vector<TFoundNumber> expected;
  } cases[] = {
      {"OneSpace", "no. 110101 19900307 4514.", {{4, 20, 4, kValid}}},
      {"BlanksAndTab", "110101  19900307\t4514", {{0, 21, 0, kValid}}},
      {"FullWidthGroups", "１１０１０１ １９９００３０７ ４５１４", {{0, 56, 0, kValid}}},
      {"CheckX", "110101 19800101 007x", {{0, 20, 0, "11010119800101007x"}}},
      {"Dashes", "110101-19900307-4514", {{0, 20, 0, kValid}}},
      {"SixAndThreeFours", "id 110101 1990 0307 4514.", {{3, 21, 3, kValid}}},
      {"DashedFours", "110101-1990-0307-4514", {{0, 21, 0, kValid}}},
      {"NoBreakSpaces", "110101\u00A019900307\u00A04514", {{0, 22, 0, kValid}}},
      {"IdeographicSpaces", "110101\u30001990\u30000307\u30004514", {{0, 27, 0, kValid}}},
      {"FoursThenEight", "110101 1990 03074514", {}},
      {"WrongGroups", "1101011 9900307 4514", {}},
      {"FifthGroupDigitAfter", "110101 19900307 45140", {}},
      {"LetterInGroup", "110101 1990030a 4514", {}},
      {"RestartsAfterASix", "123456 110101 19900307 4514", {{7, 20, 7, kValid}}},
      {"UnspacedStillFound", "110101 110101199003074514", {{7, 18, 7, kValid}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindNumbers(c.text, spaced), c.expected) << c.name;
  }
}

// Texts made of the pieces that decide where a number is, in every order, each long enough that
// some numbers lie across the blocks of sixteen and sixty-four bytes the finder scans: every
// digit, and the bytes at the edges of each encoding's ranges.
TEST(FindNumbers, AgreesWithTheTextReadAsAListOfCharacters) {
  // Several pieces are groups that end in a separator, such as "110101 ", "19900307\t" and
  // "1990-", so that random joins form spaced numbers as well as near misses.
  const std::vector<std::string> shared = {"110101199003074514",
                                           "987654321098765432",
                                           "110101900307451",
                                           "23456789",
                                           "9",
                                           "110101 ",
                                           "110101 19900307 ",
                                           "19900307\t",
                                           "4514",
                                           "451",
                                           "1",
                                           "0",
                                           "X",
                                           "x",
                                           "a",
                                           "Z",
                                           " ",
                                           "-",
                                           "\n",
                                           "abcdefghij0123456789",
                                           "1990-",
                                           "0307 ",
                                           "4514"};
  // Some pieces are parts of characters that join up: "\xEF" followed by "\xBC\x91" is the
  // full-width digit one, while either alone is malformed.
  const std::vector<std::string> utf8 = {
      "１",   "０",       "Ｘ",       "ｘ",       "ａ",           "：",       "号",
      "\xEF", "\xEF\xBC", "\xBC\x91", "\x80",     "\xBF",         "\xC0",     "\xC1",
      "\xE5", "\xF5",     "\xFF",     "\xC2\xA0", "\xE3\x80\x80", "\xF0\x9F", "\xF0\x9F\x98\x80"};
  // Here "\xA3" followed by "\xB1" is a full-width one, but after "\xB0\xA3" the same "\xB1" is
  // not, since the 0xA3 already ends a character. A search that looks at bytes without knowing
  // where characters begin would go wrong on this.
  const std::vector<std::string> gbk = {
      Gbk("１"), Gbk("０"),  Gbk("Ｘ"),          Gbk("ａ"),  Gbk("："),  Gbk("号"),
      "\xA3",    "\x81\x41", "\xB0\xA3",         "\xB1",     "\x80",     "\x81",
      "\xFE",    "\xFF",     "\x95\x32\x82\x36", "\x81\x30", "\xA3\x35", "\xA1\xA1"};
  // The fixed seed makes a failure repeat. One generator serves both encodings, so adding a piece
  // or another draw changes the texts that follow.
  std::mt19937 random(23);
  for (const TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Gbk}) {
    std::vector<std::string> pieces = shared;
    const auto& own = encoding == TTextEncoding::Utf8 ? utf8 : gbk;
    pieces.insert(pieces.end(), own.begin(), own.end());
    // Half the texts hold no ASCII but letters, digits and blanks: no punctuation to cut after.
    std::vector<std::string> unpunctuated;
    // The comparison with 0x80 comes first so that std::isalnum is not handed a negative char. Of
    // the present pieces only the line break is dropped.
    std::copy_if(pieces.begin(), pieces.end(), std::back_inserter(unpunctuated),
                 [](const std::string& piece) {
                   return std::all_of(piece.begin(), piece.end(), [](char c) {
                     return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(c) != 0 ||
                            c == ' ' || c == '\t' || c == '-';
                   });
                 });
    for (int i = 0; i < 20000; ++i) {
      const std::vector<std::string>& from = i % 2 == 0 ? pieces : unpunctuated;
      std::string text;
      // Up to 99 pieces are joined; a count of zero leaves the text empty, which is a case worth
      // having too.
      for (std::size_t count = random() % 100; count > 0; --count)
        text += from[random() % from.size()];
      if (encoding == TTextEncoding::Gbk) {
        // Valid when no byte above 0x7F stands alone.
        bool valid = true;
        for (const test::TListedCharacter& c : test::ListCharacters(text, encoding))
          valid = valid && (c.bytes > 1 || static_cast<unsigned char>(text[c.offset]) < 0x80);
        ASSERT_EQ(IsValidText(text, encoding), valid) << testing::PrintToString(text);
      }
      for (const bool spaced : {false, true}) {
        const TFindOptions options{encoding, spaced};
        // The slower reading serves as the expected answer for the three searches below: the whole
        // text, the text in two parts, and the text without columns.
        std::vector<TFoundNumber> listed = test::FindNumbersInCharacterList(text, options);
        ASSERT_EQ(FindNumbers(text, options), listed)
            << testing::PrintToString(text) << (spaced ? " spaced" : "")
            << (encoding == TTextEncoding::Gbk ? " GBK" : " UTF-8");
        // Cut where LastCutPoint says, the two parts give the same numbers at the same columns.
        const TCutPoint cut = LastCutPoint(text, options, random() % 40 + 1);
        // A cut at 0 leaves nothing before it, so there are no two parts to compare.
        if (cut.at != 0) {
          const std::string_view whole(text);
          std::vector<TFoundNumber> joined = FindNumbers(whole.substr(0, cut.at), options);
          const std::size_t columns = CountCharacters(whole.substr(0, cut.at), encoding);
          for (TFoundNumber number : FindNumbers(whole.substr(cut.at), options)) {
            // When the cut falls inside a run of letters and digits, what opens the second part is
            // only the tail of that run. Nineteen digits cut after the first would leave eighteen
            // at offset 0, which look like a number but are none in the whole text.
            if (cut.inWord && number.offset == 0) continue;
            // Offsets move by the bytes of the first part and columns by its characters; the two
            // differ as soon as a wider character stands before the cut.
            number.offset += cut.at;
            number.column += columns;
            joined.push_back(number);
          }
          ASSERT_EQ(joined, listed)
              << testing::PrintToString(text) << " cut at " << cut.at << (spaced ? " spaced" : "");
          // A cut between the bytes of a character would make a valid line invalid.
          if (IsValidText(text, encoding)) {
            ASSERT_TRUE(IsValidText(whole.substr(0, cut.at), encoding) &&
                        IsValidText(whole.substr(cut.at), encoding))
                << testing::PrintToString(text) << " cut at " << cut.at;
          }
        }
        // Without the columns, GBK is read only where a byte's meaning is in doubt.
        for (TFoundNumber& number : listed) number.column = 0;
        // This comparison comes last because the columns of `listed` have just been cleared for
        // good; with the third option false, each column is expected to be 0.
        ASSERT_EQ(FindNumbers(text, {encoding, spaced, false}), listed)
            << testing::PrintToString(text) << (spaced ? " spaced" : "");
      }
    }
  }
}

// The first two options say how many characters of the number to keep at its start and end,
// counted without separators and whatever their width. By default six and four stay, so fifteen
// digits lose 15 - 6 - 4 = 5 and eighteen lose 8. When the two together exceed the number, as 10
// and 10 do, nothing is masked. A full-width digit is replaced by the full-width form of the mask
// character, which takes as many bytes.
TEST(AppendMasked, KeepsTheEndsAndEveryByteCount) {
  const struct {
    const char* name;
    std::string span;
    TTextEncoding encoding;
    TMaskOptions options;
    std::string expected;
  } cases[] = {
      {"Default", kValid, TTextEncoding::Utf8, {}, "110101********4514"},
      {"Fifteen", "110101900307451", TTextEncoding::Utf8, {}, "110101*****7451"},
      {"KeepAndChar", kValid, TTextEncoding::Utf8, {3, 1, '#'}, "110##############4"},
      {"KeepNone", kValid, TTextEncoding::Utf8, {0, 0, '*'}, "******************"},
      {"KeepMoreThanAll", kValid, TTextEncoding::Utf8, {10, 10, '*'}, kValid},
      {"Spaced", "110101 19900307\t4514", TTextEncoding::Utf8, {}, "110101 ********\t4514"},
      {"FullWidthUtf8",
       "１１０１０１１９９００３０７４５１４",
       TTextEncoding::Utf8,
       {},
       "１１０１０１＊＊＊＊＊＊＊＊４５１４"},
      {"MixedWidths",
       "11010119900307451４",
       TTextEncoding::Utf8,
       {17, 0, '~'},
       "11010119900307451～"},
      {"FullWidthGbk",
       Gbk("１１０１０１９００３０７４５１"),
       TTextEncoding::Gbk,
       {},
       Gbk("１１０１０１＊＊＊＊＊７４５１")},
  };
  for (const auto& c : cases) {
    // The text already in `out` has to survive, since the masked span is added after it.
    std::string out = "x";
    AppendMasked(out, c.span, c.encoding, c.options);
    EXPECT_EQ(out, "x" + c.expected) << c.name;
    // The 1 is the leading "x". An equal byte count means that masking a span does not shift the
    // text after it.
    EXPECT_EQ(out.size(), 1 + c.span.size()) << c.name;
  }
}

}  // namespace
}  // namespace idq

/*
 * Exercises the C library and its C++ wrapper: single queries, batches, and the finding, masking
 * and making of numbers. Expected values come from the core's own query, from texts spelled out
 * here, or, for the wrapper, partly from the C functions called with the same arguments. C results
 * and batches sit in owning pointers and are read through TextOf, which borrows their bytes. Each
 * test builds its own handles, so the tests need no order among themselves. Many of them query one
 * handle or fill one buffer repeatedly, which also shows that an earlier answer does not linger.
 */
#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>
#include <idquery/idquery.h>
#include <platform/CodePage.h>

#include <cstring>
#include <idquery/idquery.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "GbkLiteral.h"
#include "QueryCases.h"

namespace {

using idq::test::Gbk;

// Lets a unique_ptr own a result, so that it is freed even when a failed ASSERT leaves the test
// early. A result taken from a batch must not be wrapped in it, since the batch owns that one.
struct TResultDeleter {
  void operator()(idquery_result* result) const { idquery_result_free(result); }
};
using TResult = std::unique_ptr<idquery_result, TResultDeleter>;
// The same ownership for a batch; freeing it ends the life of the results handed out by
// idquery_batch_result.
struct TBatchDeleter {
  void operator()(idquery_batch* batch) const { idquery_batch_free(batch); }
};
using TBatch = std::unique_ptr<idquery_batch, TBatchDeleter>;

// Reads a field with its size, so a NUL inside the text does not cut it. A null text becomes an
// empty view, which makes the two look alike here; a test that cares about null calls
// idquery_result_text itself. The view owns nothing and must be used while the result still holds
// the text.
std::string_view TextOf(const idquery_result* result, int field) {
  std::size_t size = 0;
  const char* text = idquery_result_text(result, field, &size);
  return text == nullptr ? std::string_view() : std::string_view(text, size);
}

// What the library must give for a GBK number: the core's query, each text in `output`.
void ExpectQueryOf(const idquery_result* result, std::string_view gbkNumber,
                   std::string_view expectedInput, idquery_encoding output) {
  // The core works in GBK, so its answer is computed once from the GBK number and each text is
  // converted only when the output is UTF-8. The input field is compared with a text of the
  // caller's, because the core's answer has no such field and ill-formed input is not echoed as
  // the query saw it.
  const idq::TQueryResult core = idq::QueryIdNumber(gbkNumber, idq::BuiltInDivisionTable());
  const auto inOutput = [&](std::string_view gbk) {
    return output == IDQUERY_GBK ? std::string(gbk) : idq::GbkToUtf8(gbk);
  };
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_INPUT), expectedInput);
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_UPGRADE_NOTICE), inOutput(core.UpgradeNotice));
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_UPGRADED_NUMBER), inOutput(core.UpgradedNumber));
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_CHECK_TEXT), inOutput(core.CheckText));
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_BIRTH_DATE), inOutput(core.BirthDateText));
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_SEX), inOutput(core.SexText));
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_PROVINCE), inOutput(core.ProvinceText));
  EXPECT_EQ(TextOf(result, IDQUERY_FIELD_LOCALITY), inOutput(core.LocalityText));
  EXPECT_EQ(idquery_result_check_passed(result), core.CheckPassed ? 1 : 0);
  EXPECT_EQ(idquery_result_check_color(result), core.CheckColor);
}

// Fixed numbers followed by the shared query cases. The one with a NUL needs its size of 18 given,
// or the string would end after ten characters. Its literal is split after \0 because the digits
// that follow would otherwise be read as part of the octal escape.
std::vector<std::string> SampleNumbers() {
  std::vector<std::string> numbers = {"110101991301001", "341302199001010011", "500227199001010011",
                                      "900000199001010012",
                                      std::string("1101011990\0"
                                                  "0101001",
                                                  18)};
  for (const idq::test::TQueryCase& c : idq::test::kQueryCases) numbers.emplace_back(c.input);
  return numbers;
}

TEST(Library, GivesTheQueryOfTheWindowInEitherEncoding) {
  TResult result(idquery_result_new());
  ASSERT_NE(result, nullptr);
  for (const std::string& utf8 : SampleNumbers()) {
    SCOPED_TRACE(utf8);
    const std::string gbk = Gbk(utf8);
    // The four pairs of input and output encoding. The input field follows the output encoding,
    // whichever encoding the number came in, so the second and fourth rows expect a converted
    // text. The views point into utf8 and gbk, which outlive the loop.
    struct {
      std::string_view number;
      idquery_encoding input, output;
      std::string_view expectedInput;
    } calls[] = {{utf8, IDQUERY_UTF8, IDQUERY_UTF8, utf8},
                 {utf8, IDQUERY_UTF8, IDQUERY_GBK, gbk},
                 {gbk, IDQUERY_GBK, IDQUERY_GBK, gbk},
                 {gbk, IDQUERY_GBK, IDQUERY_UTF8, utf8}};
    // One result serves all the calls, so a text left over from the previous number or encoding
    // would fail the comparison.
    for (const auto& call : calls) {
      ASSERT_EQ(idquery_query(result.get(), call.number.data(), call.number.size(), call.input,
                              call.output),
                IDQUERY_OK);
      ExpectQueryOf(result.get(), gbk, call.expectedInput, call.output);
    }
  }
}

TEST(Library, AnswersAsTheCommandLineToolDoes) {
  // The README's examples, as idquery-cli writes them in UTF-8.
  TResult result(idquery_result_new());
  // The 15 digits gain the century, 11010119991301001, and then a check character. The weighted
  // sum of those 17 digits is 158, which leaves 4 when divided by 11, and remainder 4 stands for
  // 8, hence the final 8 expected below.
  ASSERT_EQ(idquery_query(result.get(), "110101991301001", IDQUERY_NUL_TERMINATED, IDQUERY_UTF8,
                          IDQUERY_UTF8),
            IDQUERY_OK);
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_UPGRADE_NOTICE), "升为18位为:");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_UPGRADED_NUMBER), "110101199913010018");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CHECK_TEXT), "成功");
  EXPECT_EQ(idquery_result_check_color(result.get()), 0x008000u);
  // Month 13 is shown as it was written: the birth date text is not held against a calendar, and
  // the check can pass all the same. The next test expects the validity fields to refuse this
  // number.
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_BIRTH_DATE), "1999年13月01日");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_SEX), "男");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_PROVINCE), "北京市");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_LOCALITY), "(市辖区)东城区");

  // Here the weighted sum is 170 with remainder 5, which calls for a 7 where the number has a 1,
  // so the check fails. The place is still looked up, because a failed check does not stop the
  // other answers.
  ASSERT_EQ(idquery_query(result.get(), "500227199001010011", 18, IDQUERY_UTF8, IDQUERY_UTF8),
            IDQUERY_OK);
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_UPGRADE_NOTICE), "");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CHECK_TEXT), "失败");
  EXPECT_EQ(idquery_result_check_color(result.get()), 0x0000FFu);
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_LOCALITY), "(县)璧山县");
}

TEST(Library, AnswersWhetherTheNumberCouldBeRealAndWhatItsCodeIs) {
  TResult result(idquery_result_new());
  for (const idquery_encoding output : {IDQUERY_UTF8, IDQUERY_GBK}) {
    // Only the place names go through this conversion. The other texts expected in the loop are
    // ASCII, whose bytes are the same in UTF-8 and GBK.
    const auto inOutput = [&](const char* utf8) {
      return output == IDQUERY_GBK ? Gbk(utf8) : std::string(utf8);
    };
    ASSERT_EQ(idquery_query(result.get(), "120116199003074510", IDQUERY_NUL_TERMINATED,
                            IDQUERY_UTF8, output),
              IDQUERY_OK);
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_VALID), "true");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_REASON), "");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE), "120116");
    // The code's first year is 2009 though the birth date is in 1990, and the number still counts
    // as valid: the years of a code do not decide its validity here.
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_STATUS), "newer");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_FIRST_YEAR), "2009");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_LAST_YEAR), "2021");
    // The first and last year only bound the list. 2009 and 2021 above do not mean that the code
    // was in use in the years between, as the gap after 2016 shows.
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_YEARS), "2009-2016,2021");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_PROVINCE), inOutput("天津市"));
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_PREFECTURE), "");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_CODE_COUNTY), inOutput("滨海新区"));
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_BIRTH_DATE_ISO), "1990-03-07");
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_SEX_CODE), "M");
  }
  ASSERT_EQ(idquery_query(result.get(), "110101991301001", IDQUERY_NUL_TERMINATED, IDQUERY_UTF8,
                          IDQUERY_UTF8),
            IDQUERY_OK);
  // The check of this number passes, as the test before shows, yet it is not valid: month 13 gives
  // the reason "date" and leaves no ISO date.
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_VALID), "false");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_REASON), "date");
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_BIRTH_DATE_ISO), "");

  // A code that is not known does not make a number invalid. Its first year is 0 in the C++
  // result, which holds years as integers, and the province is still named.
  const idquery::Result unknown = idquery::Query("412723199003074518");
  EXPECT_TRUE(unknown.valid);
  EXPECT_EQ(unknown.code_status, "unknown");
  EXPECT_EQ(unknown.code_first_year, 0);
  EXPECT_EQ(unknown.code_province, "河南省");
  const idquery::Result newer = idquery::Query("120116199003074510");
  EXPECT_EQ(newer.code_first_year, 2009);
  EXPECT_EQ(newer.code_last_year, 2021);
  // Fifteen letters have the length of an old number, so it is the characters and not the length
  // that are refused.
  EXPECT_EQ(idquery::Query("abcdefghijklmno").reason, "characters");
}

TEST(Library, ReplacesWhatIsNotTextOfItsEncoding) {
  TResult result(idquery_result_new());
  // Ill-formed UTF-8 is "?" for the query and U+FFFD in UTF-8 results, one per maximal
  // ill-formed subsequence.
  const std::string_view badUtf8 =
      "11010\xE4\xB8"
      "1990\xFF"
      "0101001";
  // The first bad piece is two bytes of an unfinished three-byte character and counts as one "?",
  // the second is a single byte. So 19 bytes become 18 characters, and the query sees a text of
  // full length.
  ASSERT_EQ(idquery_query(result.get(), badUtf8.data(), badUtf8.size(), IDQUERY_UTF8, IDQUERY_UTF8),
            IDQUERY_OK);
  ExpectQueryOf(result.get(), "11010?1990?0101001", "11010\uFFFD1990\uFFFD0101001", IDQUERY_UTF8);
  // A GBK lead byte without its trail byte stays for the query and in GBK results.
  const std::string_view badGbk =
      "11010\xB1"
      "19900101001";
  for (idquery_encoding output : {IDQUERY_UTF8, IDQUERY_GBK}) {
    ASSERT_EQ(idquery_query(result.get(), badGbk.data(), badGbk.size(), IDQUERY_GBK, output),
              IDQUERY_OK);
    // The byte after 0xB1 is the digit 1, which cannot be a GBK trail byte. It must therefore
    // survive as a digit, with only the lead byte replaced in UTF-8 output.
    ExpectQueryOf(result.get(), badGbk, output == IDQUERY_GBK ? badGbk : "11010\uFFFD19900101001",
                  output);
  }
}

TEST(Library, AnswersAMegabyteNumber) {
  TResult result(idquery_result_new());
  std::string number = "11010119900101001";
  while (number.size() < (1u << 20)) number += "北京\xFF";
  // The same bytes are read under both encodings. They are UTF-8 with a stray 0xFF in every piece,
  // so neither reading is well formed, and the query must still take its answer from the digits in
  // front.
  for (int input : {IDQUERY_UTF8, IDQUERY_GBK}) {
    for (int output : {IDQUERY_UTF8, IDQUERY_GBK}) {
      ASSERT_EQ(idquery_query(result.get(), number.data(), number.size(), input, output),
                IDQUERY_OK);
      // The input text may shrink when it is converted, since 北京 takes six bytes in UTF-8 and four
      // in GBK. Half the size is a loose bound that still catches a text cut short.
      EXPECT_GE(TextOf(result.get(), IDQUERY_FIELD_INPUT).size(), number.size() / 2);
      EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_PROVINCE),
                output == IDQUERY_GBK ? Gbk("北京市") : "北京市");
    }
  }
}

TEST(Library, ReportsMisuseAsAStatus) {
  TResult result(idquery_result_new());
  const char* number = "110101991301001";
  // The null and encoding checks come before any work on the result, which is why the birth date
  // below is still that of a new one.
  EXPECT_EQ(idquery_query(nullptr, number, 15, IDQUERY_UTF8, IDQUERY_UTF8),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_query(result.get(), nullptr, 15, IDQUERY_UTF8, IDQUERY_UTF8),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_query(result.get(), number, 15, 2, IDQUERY_UTF8),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_query(result.get(), number, 15, IDQUERY_UTF8, -1),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  // A call that failed left the result of the empty text, made by idquery_result_new.
  EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_BIRTH_DATE), "年月日");
  // A null number is accepted when its size is 0 and stands for the empty text; with size 15 above
  // it is an error.
  EXPECT_EQ(idquery_query(result.get(), nullptr, 0, IDQUERY_UTF8, IDQUERY_UTF8), IDQUERY_OK);

  // Starts from a value no answer gives, to show that the size is set to 0 even when there is no
  // text to return.
  std::size_t size = 99;
  EXPECT_EQ(idquery_result_text(nullptr, IDQUERY_FIELD_SEX, &size), nullptr);
  EXPECT_EQ(size, 0u);
  // IDQUERY_FIELD_COUNT is one past the last field, so it is the first number to be refused. The
  // size pointer may be null.
  EXPECT_EQ(idquery_result_text(result.get(), IDQUERY_FIELD_COUNT, nullptr), nullptr);
  // On null the getters fall back to a failed check: 0, and the same colour that a number with a
  // wrong check character gets.
  EXPECT_EQ(idquery_result_check_passed(nullptr), 0);
  EXPECT_EQ(idquery_result_check_color(nullptr), 0x0000FFu);
  EXPECT_EQ(idquery_batch_count(nullptr), 0u);
  EXPECT_EQ(idquery_batch_result(nullptr, 0), nullptr);
  idquery_result_free(nullptr);
  idquery_batch_free(nullptr);

  // Walks the status codes as consecutive integers. Each must have words of its own, different
  // from the text that an unknown code such as -1 gets.
  for (int status = IDQUERY_OK; status <= IDQUERY_ERROR_OUT_OF_MEMORY; ++status) {
    EXPECT_STRNE(idquery_status_text(status), idquery_status_text(-1)) << status;
  }
}

TEST(LibraryFind, ReportsTheSpanOfEveryCandidateAndWhetherItCouldBeReal) {
  const std::string text =
      "a 110101199003074514, １１０１０１９００３０７４５１ 110101199003074515 "
      "110101 19900307 4514 1101011990030745140";
  idquery_span spans[4] = {};
  std::size_t count = 0;
  // Three of the five shapes count without the spaced flag. The grouped number needs that flag,
  // and the last run has 19 digits, so no 18 of them are taken out of it.
  ASSERT_EQ(idquery_find(text.data(), text.size(), IDQUERY_UTF8, 0, spans, 4, &count), IDQUERY_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(text.substr(spans[0].offset, spans[0].size), "110101199003074514");
  // Spans count bytes and not characters: this one starts at byte 22 and covers 15 full-width
  // digits of three bytes each, 45 in all.
  EXPECT_EQ(text.substr(spans[1].offset, spans[1].size), "１１０１０１９００３０７４５１");
  EXPECT_EQ(text.substr(spans[2].offset, spans[2].size), "110101199003074515");
  EXPECT_EQ(spans[0].plausible, 1);
  EXPECT_EQ(spans[1].plausible, 1);
  EXPECT_EQ(spans[2].plausible, 0);  // the check fails

  // A null array with capacity 0 asks for the count alone. The status says that the buffer is too
  // small, yet count holds the full number of candidates, so a caller can allocate and call again.
  ASSERT_EQ(idquery_find(text.data(), IDQUERY_NUL_TERMINATED, IDQUERY_UTF8, IDQUERY_FIND_SPACED,
                         nullptr, 0, &count),
            IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 4u);
  // With room for two of the four, the count still reports all of them and not how many were
  // written.
  EXPECT_EQ(
      idquery_find(text.data(), text.size(), IDQUERY_UTF8, IDQUERY_FIND_SPACED, spans, 2, &count),
      IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(text.substr(spans[1].offset, spans[1].size), "１１０１０１９００３０７４５１");

  const std::string gbk = Gbk("号码：１１０１０１９００３０７４５１");
  ASSERT_EQ(idquery_find(gbk.data(), gbk.size(), IDQUERY_GBK, 0, spans, 4, &count), IDQUERY_OK);
  ASSERT_EQ(count, 1u);
  // In GBK the three characters before the number take two bytes each, which gives offset 6, and
  // its 15 full-width digits take 30 bytes.
  EXPECT_EQ(spans[0].offset, 6u);
  EXPECT_EQ(spans[0].size, 30u);
}

TEST(LibraryMask, CopiesTheTextWithEveryNumberMaskedOrOnlyThePlausibleOnes) {
  // 4515 fails the check and 2099 is to come: both are still masked by default.
  const std::string text =
      "a 110101199003074514\r\n１１０１０１９００３０７４５１ 110101199003074515 "
      "120116199003074510 110101209901010017";
  // Masking keeps the size of the text, so one byte more for the closing NUL is enough. The z
  // filling would show up in the comparisons if that NUL were not written.
  std::vector<char> buffer(text.size() + 1, 'z');
  for (const int flags : {0, IDQUERY_MASK_ALL}) {
    // Keeping 6 and 4 hides 8 characters of an 18-character number and 5 of a 15-character one.
    // Full-width digits get the full-width form of the mask character, which is as many bytes
    // long, so the size holds for them too.
    ASSERT_EQ(idquery_mask(text.data(), text.size(), IDQUERY_UTF8, flags, 6, 4, '*', buffer.data(),
                           buffer.size()),
              IDQUERY_OK);
    EXPECT_EQ(std::string(buffer.data()),
              "a 110101********4514\r\n１１０１０１＊＊＊＊＊７４５１ 110101********4515 "
              "120116********4510 110101********0017");
  }
  // Keeping 0 and 1 hides 17 or 14 characters. The number whose check fails and the one with a
  // birth date still to come are not plausible and stay whole.
  ASSERT_EQ(idquery_mask(text.data(), text.size(), IDQUERY_UTF8, IDQUERY_MASK_PLAUSIBLE_ONLY, 0, 1,
                         '#', buffer.data(), buffer.size()),
            IDQUERY_OK);
  EXPECT_EQ(std::string(buffer.data()),
            "a #################4\r\n＃＃＃＃＃＃＃＃＃＃＃＃＃＃１ 110101199003074515 "
            "#################0 110101209901010017");
  const std::string spaced = "110101 19900307 4514";
  ASSERT_EQ(idquery_mask(spaced.data(), spaced.size(), IDQUERY_UTF8, IDQUERY_FIND_SPACED, 6, 4, '*',
                         buffer.data(), buffer.size()),
            IDQUERY_OK);
  // The kept characters are counted without the blanks, and the blanks themselves stay in place.
  EXPECT_EQ(std::string(buffer.data()), "110101 ******** 4514");
}

TEST(LibraryMask, HidesOnlyTheCandidatesOfTheConfidenceAskedForAndReplacesThemWhenAsked) {
  // High after a keyword, medium when plausible, low for the shape alone.
  const std::string text =
      "110101199003074515; 110101199003074514; 身份证号 110101199003074514; ID card "
      "110101199003074515";
  idquery_span spans[4] = {};
  std::size_t count = 0;
  ASSERT_EQ(idquery_find(text.data(), text.size(), IDQUERY_UTF8, 0, spans, 4, &count), IDQUERY_OK);
  ASSERT_EQ(count, 4u);
  const int expected[] = {IDQUERY_CONFIDENCE_LOW, IDQUERY_CONFIDENCE_MEDIUM,
                          IDQUERY_CONFIDENCE_HIGH, IDQUERY_CONFIDENCE_HIGH};
  for (std::size_t i = 0; i < count; ++i) {
    // The grade comes from the text around the span as well as from the number, which is why the
    // whole text is passed in. The first and last numbers are the same digits, and only the words
    // "ID card" raise the last from low to high.
    EXPECT_EQ(idquery_span_confidence(text.data(), text.size(), IDQUERY_UTF8, &spans[i]),
              expected[i])
        << i;
  }
  const std::string gbk = Gbk("身份证 110101199003074515");
  ASSERT_EQ(idquery_find(gbk.data(), gbk.size(), IDQUERY_GBK, 0, spans, 1, &count), IDQUERY_OK);
  EXPECT_EQ(idquery_span_confidence(gbk.data(), gbk.size(), IDQUERY_GBK, spans),
            IDQUERY_CONFIDENCE_HIGH);
  // Starts five bytes before the end and claims six, so it reaches one byte past the text. It must
  // be answered with -1 and not read.
  const idquery_span outside{gbk.size() - 5, 6, 0};
  EXPECT_EQ(idquery_span_confidence(gbk.data(), gbk.size(), IDQUERY_GBK, &outside), -1);
  EXPECT_EQ(idquery_span_confidence(gbk.data(), gbk.size(), 2, spans), -1);
  EXPECT_EQ(idquery_span_confidence(gbk.data(), gbk.size(), IDQUERY_GBK, nullptr), -1);

  const struct {
    int minConfidence;
    const char* replacement;
    std::string expected;
  } cases[] = {
      {IDQUERY_CONFIDENCE_LOW, nullptr,
       "110101********4515; 110101********4514; 身份证号 110101********4514; ID card "
       "110101********4515"},
      {IDQUERY_CONFIDENCE_MEDIUM, "",
       "110101199003074515; 110101********4514; 身份证号 110101********4514; ID card "
       "110101********4515"},
      {IDQUERY_CONFIDENCE_HIGH, "[身份证号]",
       "110101199003074515; 110101199003074514; 身份证号 [身份证号]; ID card [身份证号]"},
  };
  for (const auto& c : cases) {
    std::size_t size = 0;
    // The first call measures: a null buffer of capacity 0 yields the size without the closing
    // NUL. The second call passes one byte more than that. The size cannot be taken from the input
    // as with idquery_mask, because a replacement may be shorter or longer than the number.
    ASSERT_EQ(idquery_mask_with(text.data(), text.size(), IDQUERY_UTF8, 0, c.minConfidence, 6, 4,
                                '*', c.replacement, IDQUERY_NUL_TERMINATED, nullptr, 0, &size),
              IDQUERY_ERROR_BUFFER_TOO_SMALL);
    ASSERT_EQ(size, c.expected.size());
    std::vector<char> buffer(size + 1, 'z');
    ASSERT_EQ(idquery_mask_with(text.data(), text.size(), IDQUERY_UTF8, 0, c.minConfidence, 6, 4,
                                '*', c.replacement, IDQUERY_NUL_TERMINATED, buffer.data(),
                                buffer.size(), &size),
              IDQUERY_OK);
    EXPECT_EQ(std::string(buffer.data(), size), c.expected) << c.minConfidence;
    EXPECT_EQ(buffer[size], '\0');
  }
  char small[8] = "zzzzzzz";
  std::size_t size = 0;
  // The result would take 43 bytes, far more than the 8 available. The buffer must be left as it
  // was, so that no half-masked text is mistaken for a whole one.
  EXPECT_EQ(idquery_mask_with(text.data(), text.size(), IDQUERY_UTF8, 0, IDQUERY_CONFIDENCE_LOW, 6,
                              4, '*', "[id]", 4, small, sizeof small, &size),
            IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_STREQ(small, "zzzzzzz");  // nothing of the text
  for (const int confidence : {-1, 3}) {
    EXPECT_EQ(idquery_mask_with(text.data(), text.size(), IDQUERY_UTF8, 0, confidence, 6, 4, '*',
                                nullptr, 0, nullptr, 0, &size),
              IDQUERY_ERROR_INVALID_ARGUMENT);
  }
  // A null replacement means masking when its size is 0 or left to the terminator, but with a size
  // of 3 it is a pointer missing.
  EXPECT_EQ(idquery_mask_with(text.data(), text.size(), IDQUERY_UTF8, 0, 0, 6, 4, '*', nullptr, 3,
                              nullptr, 0, &size),
            IDQUERY_ERROR_NULL_POINTER);
  // The limits on the kept characters apply even when a replacement makes them irrelevant: 10 + 5
  // would leave a 15-character number whole.
  EXPECT_EQ(idquery_mask_with(text.data(), text.size(), IDQUERY_UTF8, 0, 0, 10, 5, '*', "[id]", 4,
                              nullptr, 0, &size),
            IDQUERY_ERROR_INVALID_ARGUMENT);
}

TEST(LibraryFind, ReportsMisuseAsAStatus) {
  const char* text = "110101199003074514";
  idquery_span span{};
  // Preset so that the failing call below proves it writes 0 to the count.
  std::size_t count = 99;
  char buffer[32];
  EXPECT_EQ(idquery_find(nullptr, 5, IDQUERY_UTF8, 0, &span, 1, &count),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(count, 0u);
  // Null spans are an error only when the capacity promises room for some; with capacity 0 they
  // ask for the count.
  EXPECT_EQ(idquery_find(text, 18, IDQUERY_UTF8, 0, nullptr, 1, &count),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_find(text, 18, IDQUERY_UTF8, 0, &span, 1, nullptr), IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_find(text, 18, 2, 0, &span, 1, &count), IDQUERY_ERROR_INVALID_ARGUMENT);
  // The mask flags belong to idquery_mask, and the find functions refuse them instead of ignoring
  // them.
  EXPECT_EQ(idquery_find(text, 18, IDQUERY_UTF8, IDQUERY_MASK_ALL, &span, 1, &count),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_find(nullptr, 0, IDQUERY_UTF8, 0, nullptr, 0, &count), IDQUERY_OK);
  EXPECT_EQ(count, 0u);
  idquery_found found{};
  EXPECT_EQ(idquery_find_numbers(text, 18, IDQUERY_UTF8, 0, &found, 1, nullptr),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_find_numbers(text, 18, IDQUERY_UTF8, 0, nullptr, 1, &count),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_find_numbers(text, 18, IDQUERY_GBK, IDQUERY_MASK_ALL, &found, 1, &count),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_find_numbers(text, 18, IDQUERY_UTF8, 0, nullptr, 0, &count),
            IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(idquery_find_numbers(text, 18, IDQUERY_UTF8, 0, &found, 1, &count), IDQUERY_OK);
  // The number in a found record ends with a NUL, so it can be used as a C string without a size.
  EXPECT_STREQ(found.number, text);

  // Misuse of idquery_mask, one row per call, with the accepted neighbours of a limit among them.
  // Keeping 14 characters passes because a 15-character number still loses one. The text has 18
  // bytes, so capacity 18 leaves no room for the NUL and 19 is just enough.
  const struct {
    const char* text;
    int encoding, flags, keepFirst, keepLast, maskChar;
    char* buffer;
    std::size_t capacity;
    idquery_status expected;
  } masks[] = {
      {nullptr, IDQUERY_UTF8, 0, 6, 4, '*', buffer, 32, IDQUERY_ERROR_NULL_POINTER},
      {text, IDQUERY_UTF8, 0, 6, 4, '*', nullptr, 32, IDQUERY_ERROR_NULL_POINTER},
      {text, -1, 0, 6, 4, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 8, 6, 4, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, IDQUERY_MASK_ALL | IDQUERY_MASK_PLAUSIBLE_ONLY, 6, 4, '*', buffer, 32,
       IDQUERY_ERROR_INVALID_ARGUMENT},
      // A number of 15 characters would stay whole.
      {text, IDQUERY_UTF8, 0, 10, 5, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 18, 0, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 0, 15, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 14, 0, '*', buffer, 32, IDQUERY_OK},
      {text, IDQUERY_UTF8, 0, -1, 4, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 6, -1, '*', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 6, 4, ' ', buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 6, 4, 0x7F, buffer, 32, IDQUERY_ERROR_INVALID_ARGUMENT},
      {text, IDQUERY_UTF8, 0, 6, 4, '*', buffer, 18, IDQUERY_ERROR_BUFFER_TOO_SMALL},
      {text, IDQUERY_UTF8, 0, 6, 4, '*', buffer, 19, IDQUERY_OK},
  };
  for (const auto& m : masks) {
    EXPECT_EQ(idquery_mask(m.text, 18, m.encoding, m.flags, m.keepFirst, m.keepLast, m.maskChar,
                           m.buffer, m.capacity),
              m.expected);
  }
}

TEST(LibraryMake, MakesDistinctNumbersThatQueryAsAsked) {
  // Room for 501 numbers, so that the later request for 501 fails for want of distinct numbers and
  // not for want of space.
  std::vector<char> buffer(501 * IDQUERY_MADE_NUMBER_SIZE);
  ASSERT_EQ(idquery_make(buffer.data(), buffer.size(), 500, "110101", 20000101, 20000101,
                         IDQUERY_SEX_MALE, 1),
            IDQUERY_OK);
  std::set<std::string> numbers;
  TResult result(idquery_result_new());
  for (std::size_t i = 0; i < 500; ++i) {
    // The numbers lie at a fixed stride, each with its own NUL, so every entry can be read as a C
    // string.
    const char* number = buffer.data() + i * IDQUERY_MADE_NUMBER_SIZE;
    ASSERT_EQ(std::strlen(number), 18u);
    numbers.insert(number);
    ASSERT_EQ(idquery_query(result.get(), number, 18, IDQUERY_UTF8, IDQUERY_UTF8), IDQUERY_OK);
    EXPECT_EQ(idquery_result_check_passed(result.get()), 1) << number;
    EXPECT_EQ(TextOf(result.get(), IDQUERY_FIELD_SEX), "男") << number;
    EXPECT_EQ(std::string(number).substr(0, 14), "11010120000101") << number;
  }
  // A set drops duplicates, so 500 entries mean 500 different numbers. With place and day fixed,
  // only the three-digit sequence varies, and a male number needs an odd one: 001 to 999 gives
  // exactly 500, all of them used here.
  EXPECT_EQ(numbers.size(), 500u);

  char one[IDQUERY_MADE_NUMBER_SIZE];
  EXPECT_EQ(idquery_make(buffer.data(), buffer.size(), 501, "110101", 20000101, 20000101,
                         IDQUERY_SEX_MALE, 1),
            IDQUERY_ERROR_INVALID_ARGUMENT);  // only 500 fit
  // Each of the next calls breaks one rule: a region the table lacks, a letter in the region, 30
  // February, a first day after the last, a negative date, and further down a sex outside the
  // choices.
  EXPECT_EQ(idquery_make(one, sizeof one, 1, "1199", 0, 0, 0, 1), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_make(one, sizeof one, 1, "11a", 0, 0, 0, 1), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_make(one, sizeof one, 1, nullptr, 20000230, 0, 0, 1),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_make(one, sizeof one, 1, nullptr, 20010101, 20000101, 0, 1),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_make(one, sizeof one, 1, nullptr, -1, 0, 0, 1), IDQUERY_ERROR_INVALID_ARGUMENT);
  // A year of five digits would not fit the number's four.
  EXPECT_EQ(idquery_make(one, sizeof one, 1, nullptr, 20000101, 100000101, 0, 1),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_make(one, sizeof one, 1, nullptr, 0, 0, 3, 1), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_make(one, sizeof one - 1, 1, nullptr, 0, 0, 0, 1),
            IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(idquery_make(nullptr, 0, 1, nullptr, 0, 0, 0, 1), IDQUERY_ERROR_NULL_POINTER);
  // Nothing is to be written for a count of 0, so a null buffer is fine there, while the line
  // above needs one.
  EXPECT_EQ(idquery_make(nullptr, 0, 0, nullptr, 0, 0, 0, 1), IDQUERY_OK);
  ASSERT_EQ(idquery_make(one, sizeof one, 1, "", 0, 0, IDQUERY_SEX_ANY, 2), IDQUERY_OK);
  ASSERT_EQ(idquery_query(result.get(), one, IDQUERY_NUL_TERMINATED, IDQUERY_UTF8, IDQUERY_UTF8),
            IDQUERY_OK);
  EXPECT_EQ(idquery_result_check_passed(result.get()), 1) << one;
}

TEST(Library, CopiesATextIntoABufferThatHoldsIt) {
  TResult result(idquery_result_new());
  ASSERT_EQ(idquery_query(result.get(), "110101199001010011", 18, IDQUERY_UTF8, IDQUERY_UTF8),
            IDQUERY_OK);
  const std::string_view province = "北京市";  // 9 bytes in UTF-8
  std::size_t size = 0;
  // The size comes back even though the copy fails, which lets a caller ask first and allocate
  // afterwards.
  EXPECT_EQ(idquery_result_copy_text(result.get(), IDQUERY_FIELD_PROVINCE, nullptr, 0, &size),
            IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, province.size());
  char buffer[10] = "unchanged";
  // The nine bytes of the text would fit, but its closing NUL would not. The buffer must keep its
  // old content instead of a cut text.
  EXPECT_EQ(idquery_result_copy_text(result.get(), IDQUERY_FIELD_PROVINCE, buffer, 9, &size),
            IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_STREQ(buffer, "unchanged");
  EXPECT_EQ(idquery_result_copy_text(result.get(), IDQUERY_FIELD_PROVINCE, buffer, 10, &size),
            IDQUERY_OK);
  EXPECT_EQ(std::string_view(buffer), province);
  EXPECT_EQ(idquery_result_copy_text(result.get(), IDQUERY_FIELD_PROVINCE, nullptr, 10, &size),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_result_copy_text(nullptr, IDQUERY_FIELD_PROVINCE, buffer, 10, nullptr),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_result_copy_text(result.get(), -1, buffer, 10, &size),
            IDQUERY_ERROR_INVALID_ARGUMENT);
}

// Numbers of every kind, many times over, so that a batch spreads them over its threads.
std::vector<std::string> ManyNumbers(std::size_t count) {
  const std::vector<std::string> samples = SampleNumbers();
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < count; ++i) {
    // Two of every three numbers get their index appended, so neighbouring entries differ and an
    // answer stored at the wrong place shows. The others repeat the samples unchanged.
    numbers.push_back(samples[i % samples.size()] + (i % 3 == 0 ? "" : std::to_string(i)));
  }
  return numbers;
}

TEST(LibraryBatch, KeepsTheOrderOfItsNumbersOnAnyNumberOfThreads) {
  const std::vector<std::string> numbers = ManyNumbers(20011);
  std::vector<const char*> texts;
  std::vector<std::size_t> sizes;
  for (const std::string& number : numbers) {
    // These pointers refer to the strings in numbers, which must neither change nor go away while
    // texts is in use. The sizes are needed because one sample contains a NUL.
    texts.push_back(number.data());
    sizes.push_back(number.size());
  }
  TResult single(idquery_result_new());
  for (unsigned threads : {1u, 3u, 0u, 64u}) {
    SCOPED_TRACE(threads);
    // A batch of its own: one left from the thread count before would hide a part not answered.
    TBatch batch(idquery_batch_new());
    ASSERT_EQ(idquery_batch_query(batch.get(), texts.data(), sizes.data(), texts.size(),
                                  IDQUERY_UTF8, IDQUERY_UTF8, threads),
              IDQUERY_OK);
    ASSERT_EQ(idquery_batch_count(batch.get()), numbers.size());
    // The index just past the last answer gives null and is not an error that ends the call.
    EXPECT_EQ(idquery_batch_result(batch.get(), numbers.size()), nullptr);
    // Comparing every 97th number checks 207 of the 20,011, spread over the whole batch, so that
    // the parts of the different threads are sampled.
    for (std::size_t i = 0; i < numbers.size(); i += 97) {
      ASSERT_EQ(idquery_query(single.get(), texts[i], sizes[i], IDQUERY_UTF8, IDQUERY_UTF8),
                IDQUERY_OK);
      // Owned by the batch, and therefore held as a plain pointer that this test does not free.
      const idquery_result* answer = idquery_batch_result(batch.get(), i);
      for (int field = 0; field < IDQUERY_FIELD_COUNT; ++field) {
        ASSERT_EQ(TextOf(answer, field), TextOf(single.get(), field)) << i << ' ' << field;
      }
    }
  }
}

TEST(LibraryBatch, RefusesANullNumberAndIsLeftEmpty) {
  TBatch batch(idquery_batch_new());
  const char* texts[] = {"110101991301001", nullptr, "341302199001010011"};
  // Without sizes the numbers are read up to their NUL. The count of 1 keeps the call away from
  // the null entry, and leaves the batch one answer that the failing call next must remove.
  ASSERT_EQ(idquery_batch_query(batch.get(), texts, nullptr, 1, IDQUERY_UTF8, IDQUERY_GBK, 1),
            IDQUERY_OK);
  EXPECT_EQ(idquery_batch_count(batch.get()), 1u);
  EXPECT_EQ(idquery_batch_query(batch.get(), texts, nullptr, 3, IDQUERY_UTF8, IDQUERY_GBK, 1),
            IDQUERY_ERROR_NULL_POINTER);
  // A refused batch drops its former answers as well, so a caller who overlooks the status finds
  // no old results.
  EXPECT_EQ(idquery_batch_count(batch.get()), 0u);
  // A null number of size 0 is the empty text.
  const std::size_t sizes[] = {15, 0, 18};
  EXPECT_EQ(idquery_batch_query(batch.get(), texts, sizes, 3, IDQUERY_UTF8, IDQUERY_GBK, 2),
            IDQUERY_OK);
  EXPECT_EQ(TextOf(idquery_batch_result(batch.get(), 1), IDQUERY_FIELD_BIRTH_DATE), Gbk("年月日"));
  EXPECT_EQ(idquery_batch_query(nullptr, texts, sizes, 3, IDQUERY_UTF8, IDQUERY_GBK, 2),
            IDQUERY_ERROR_NULL_POINTER);
  // With a count of 0 both arrays may be null.
  EXPECT_EQ(idquery_batch_query(batch.get(), nullptr, nullptr, 0, IDQUERY_UTF8, IDQUERY_GBK, 0),
            IDQUERY_OK);
  EXPECT_EQ(idquery_batch_query(batch.get(), texts, sizes, 3, IDQUERY_UTF8, 7, 2),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(idquery_batch_count(batch.get()), 0u);
}

TEST(LibraryCpp, GivesValuesAndThrowsOnMisuse) {
  const idquery::Result result = idquery::Query("110101991301001");
  EXPECT_EQ(result.upgraded_number, "110101199913010018");
  EXPECT_TRUE(result.check_passed);
  EXPECT_EQ(result.check_color, 0x008000u);
  EXPECT_EQ(result.locality, "(市辖区)东城区");
  // The digits are the same bytes in either encoding, so it is the output encoding that this call
  // puts to the test, by its place name.
  const idquery::Result gbk =
      idquery::Query(Gbk("110101991301001"), idquery::Encoding::Gbk, idquery::Encoding::Gbk);
  EXPECT_EQ(gbk.locality, Gbk("(市辖区)东城区"));

  const std::vector<std::string> numbers = ManyNumbers(5000);
  const std::vector<idquery::Result> many = idquery::QueryMany(numbers);
  ASSERT_EQ(many.size(), numbers.size());
  // Compares 11 of the 5,000 answers, from index 0 to 4,990, with single queries of the same
  // numbers.
  for (std::size_t i = 0; i < numbers.size(); i += 499) {
    const idquery::Result one = idquery::Query(numbers[i]);
    EXPECT_EQ(many[i].input, one.input);
    EXPECT_EQ(many[i].birth_date, one.birth_date);
    EXPECT_EQ(many[i].province, one.province);
  }
  try {
    // The cast makes an encoding outside the enumerators, which the library refuses with a status.
    // The wrapper has to turn that status into an exception that keeps it.
    idquery::Query("1", static_cast<idquery::Encoding>(5));
    ADD_FAILURE() << "no exception";
  } catch (const idquery::Error& error) {
    EXPECT_EQ(error.status(), IDQUERY_ERROR_INVALID_ARGUMENT);
    EXPECT_STREQ(error.what(), "invalid argument");
  }
  EXPECT_EQ(idquery::Version(), IDQUERY_VERSION_STRING_FOR_TEST);
}

// The status of the idquery::Error that `call` throws, or IDQUERY_OK when it throws none.
template <typename Call>
idquery_status StatusThrownBy(Call call) {
  // Only idquery::Error is caught. Any other exception goes on to the test framework and fails the
  // test there, so it cannot pass for IDQUERY_OK.
  try {
    call();
  } catch (const idquery::Error& error) {
    return error.status();
  }
  return IDQUERY_OK;
}

TEST(LibraryCpp, FindsTheNumbersTheCLibraryFindsWithTheirTextsAndAsciiForms) {
  // An 18-character number, a full-width one with a lower-case x, a 15-digit one, one whose
  // check fails, one printed in groups, and one inside a longer run of digits.
  const std::string utf8 =
      "号码 110101199003074514, １１０１０１１９８５０６１５１０２ｘ 110101900307451 "
      "110101199003074515 110101 19900307 4514 1101011990030745140";
  struct TExpected {
    std::string_view written, number;
    bool plausible;
    std::size_t column;
  };
  // Columns count characters from 0: 号, 码 and a blank come first, so the first number is at 3, and
  // 18 digits, a comma and a blank later the next is at 23. Counted in characters, they are the
  // same for UTF-8 and GBK, unlike the byte offsets.
  const std::vector<TExpected> found = {
      {"110101199003074514", "110101199003074514", true, 3},
      {"１１０１０１１９８５０６１５１０２ｘ", "11010119850615102x", true, 23},
      {"110101900307451", "110101900307451", true, 42},
      {"110101199003074515", "110101199003074515", false, 58},
  };
  std::vector<TExpected> spacedFound = found;
  // The written form keeps its blanks, while the number form drops them.
  spacedFound.push_back({"110101 19900307 4514", "110101199003074514", true, 77});
  const std::string gbk = Gbk(utf8);
  const struct {
    const std::string& text;
    idquery::Encoding encoding;
    bool spaced;
    const std::vector<TExpected>& expected;
  } calls[] = {{utf8, idquery::Encoding::Utf8, false, found},
               {utf8, idquery::Encoding::Utf8, true, spacedFound},
               {gbk, idquery::Encoding::Gbk, false, found},
               {gbk, idquery::Encoding::Gbk, true, spacedFound}};
  for (const auto& call : calls) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(call.encoding) << ' ' << call.spaced);
    const std::vector<idquery::Found> numbers =
        idquery::Find(call.text, call.encoding, call.spaced);
    // More room than the five candidates expected at most, so the C call succeeds at the first
    // try.
    std::vector<idquery_span> spans(8);
    std::size_t count = 0;
    ASSERT_EQ(
        idquery_find(call.text.data(), call.text.size(), static_cast<int>(call.encoding),
                     call.spaced ? IDQUERY_FIND_SPACED : 0, spans.data(), spans.size(), &count),
        IDQUERY_OK);
    ASSERT_EQ(numbers.size(), call.expected.size());
    ASSERT_EQ(count, call.expected.size());
    for (std::size_t i = 0; i < count; ++i) {
      const idquery::Found& number = numbers[i];
      EXPECT_EQ(number.offset, spans[i].offset) << i;
      EXPECT_EQ(number.size, spans[i].size) << i;
      EXPECT_EQ(number.plausible, call.expected[i].plausible) << i;
      // Compares addresses and not contents: the found text is a view into the caller's text and
      // no copy, so that text must outlive what Find returns.
      EXPECT_EQ(number.text.data(), call.text.data() + number.offset) << i;
      EXPECT_EQ(number.text.size(), number.size) << i;
      const std::string written(call.expected[i].written);
      EXPECT_EQ(number.text, call.encoding == idquery::Encoding::Gbk ? Gbk(written) : written);
      EXPECT_EQ(number.number, call.expected[i].number);
      EXPECT_EQ(number.column, call.expected[i].column);
    }
  }
  // The ASCII form can go straight into a query, even for a number written full-width with a
  // lower-case x.
  EXPECT_EQ(idquery::Query(idquery::Find(utf8)[1].number).birth_date, "1985年06月15日");
  EXPECT_TRUE(idquery::Find(std::string_view()).empty());
  EXPECT_EQ(StatusThrownBy([&] { idquery::Find(utf8, static_cast<idquery::Encoding>(2)); }),
            IDQUERY_ERROR_INVALID_ARGUMENT);
}

TEST(LibraryCpp, FindsEveryNumberOfATextWithThousandsOfThem) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 2 == 0 ? "110101199003074514 " : "110101199003074515 ";
  const std::vector<idquery::Found> numbers = idquery::Find(text);
  ASSERT_EQ(numbers.size(), 5000u);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Each number and its blank take 19 bytes, so number 4,999 must start at 94,981. Together with
    // the alternating flags this shows a number lost, repeated or out of order.
    ASSERT_EQ(numbers[i].offset, i * 19) << i;
    ASSERT_EQ(numbers[i].plausible, i % 2 == 0) << i;
  }
}

TEST(LibraryCpp, MasksACopyOfTheSameSize) {
  // The size of 24 covers the 23 characters written and the literal's own closing NUL. So the text
  // holds two NULs, one after the first letter and one after the line end, and neither may stop
  // the search.
  const std::string text = std::string("a\0 110101199003074514\r\n", 24) +
                           "１１０１０１９００３０７４５１ 110101199003074515";
  idquery::MaskOptions plausible;
  plausible.plausible_only = true;
  plausible.keep_first = 0;
  plausible.keep_last = 1;
  plausible.mask_char = '#';
  idquery::MaskOptions spaced;
  spaced.spaced = true;
  idquery::MaskOptions gbk;
  gbk.encoding = idquery::Encoding::Gbk;
  const struct {
    std::string text;
    idquery::MaskOptions options;
    std::string expected;
  } cases[] = {
      {text,
       {},
       std::string("a\0 110101********4514\r\n", 24) +
           "１１０１０１＊＊＊＊＊７４５１ 110101********4515"},
      {text, plausible,
       std::string("a\0 #################4\r\n", 24) +
           "＃＃＃＃＃＃＃＃＃＃＃＃＃＃１ 110101199003074515"},
      {"110101 19900307 4514", {}, "110101 19900307 4514"},
      {"110101 19900307 4514", spaced, "110101 ******** 4514"},
      {Gbk("号：１１０１０１１９９００３０７４５１４"), gbk,
       Gbk("号：１１０１０１＊＊＊＊＊＊＊＊４５１４")},
  };
  for (const auto& c : cases) {
    // The default options keep 6 and 4 and leave grouped numbers alone, as the first and third
    // cases show.
    const std::string masked = idquery::Mask(c.text, c.options);
    EXPECT_EQ(masked, c.expected);
    EXPECT_EQ(masked.size(), c.text.size());
  }

  // Changes two options and leaves the others at their defaults. The first call below is a valid
  // one, so the errors after it come from the single value each changes.
  const auto statusOf = [](int keepFirst, char maskChar) {
    idquery::MaskOptions options;
    options.keep_first = keepFirst;
    options.mask_char = maskChar;
    return StatusThrownBy([&] { idquery::Mask("110101199003074514", options); });
  };
  EXPECT_EQ(statusOf(6, '#'), IDQUERY_OK);
  EXPECT_EQ(statusOf(-1, '*'), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(statusOf(6, ' '), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(statusOf(6, '\xAA'), IDQUERY_ERROR_INVALID_ARGUMENT);
}

TEST(LibraryCpp, GradesWhatItFindsAndMasksOrReplacesOnlyWhatIsSureEnough) {
  const std::string text = "110101199003074515, 110101199003074514, 身份证 110101199003074515";
  const std::vector<idquery::Found> found = idquery::Find(text);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].confidence, idquery::Confidence::Low);
  EXPECT_EQ(found[1].confidence, idquery::Confidence::Medium);
  EXPECT_EQ(found[2].confidence, idquery::Confidence::High);
  idquery::MaskOptions options;
  options.min_confidence = idquery::Confidence::Medium;
  // The last number fails its check and is still masked, because the keyword before it raises it
  // above medium. The same digits at the start have no keyword and stay.
  EXPECT_EQ(idquery::Mask(text, options),
            "110101199003074515, 110101********4514, 身份证 110101********4515");
  options.replace_with = "[身份证号]";
  EXPECT_EQ(idquery::Mask(text, options), "110101199003074515, [身份证号], 身份证 [身份证号]");
  options.min_confidence = idquery::Confidence::Low;
  const std::string gbkLabel = Gbk("[号]");
  // The label is given in the encoding of the text, GBK here, so that the result is GBK
  // throughout.
  options.replace_with = gbkLabel;
  options.encoding = idquery::Encoding::Gbk;
  EXPECT_EQ(idquery::Mask(Gbk("号 110101199003074514."), options), Gbk("号 [号]."));
}

TEST(LibraryCpp, MakesTheNumbersTheCLibraryMakes) {
  // Region, first and last day, sex and seed, in that order. The C call below uses the same
  // values, and the same seed must give the same numbers in the same order.
  const idquery::MakeOptions options{"110101", 20000101, 20000101, idquery::Sex::Female, 7};
  const std::vector<std::string> made = idquery::Make(300, options);
  std::vector<char> buffer(300 * IDQUERY_MADE_NUMBER_SIZE);
  ASSERT_EQ(idquery_make(buffer.data(), buffer.size(), 300, "110101", 20000101, 20000101,
                         IDQUERY_SEX_FEMALE, 7),
            IDQUERY_OK);
  ASSERT_EQ(made.size(), 300u);
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(made[i], buffer.data() + i * IDQUERY_MADE_NUMBER_SIZE) << i;
    const idquery::Result result = idquery::Query(made[i]);
    EXPECT_TRUE(result.check_passed) << made[i];
    EXPECT_EQ(result.sex, "女") << made[i];
    EXPECT_EQ(made[i].substr(0, 14), "11010120000101");
  }
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());

  // Without a seed each call makes other numbers.
  const std::vector<std::string> first = idquery::Make(5), second = idquery::Make(5);
  EXPECT_NE(first, second);
  for (const std::string& number : first) EXPECT_TRUE(idquery::Query(number).check_passed);
  EXPECT_TRUE(idquery::Make(0).empty());

  // 120116 of the newest revision, which the table lacks.
  idquery::MakeOptions newest{"120116", 19900101, 19901231, idquery::Sex::Any, 7};
  // The default choice of codes is the table, so a region it lacks is an error until the newest
  // codes are asked for on the next line.
  EXPECT_THROW(idquery::Make(1, newest), idquery::Error);
  newest.codes = idquery::Codes::Newest;
  for (const std::string& number : idquery::Make(50, newest)) {
    EXPECT_TRUE(number.starts_with("120116")) << number;
    EXPECT_TRUE(idquery::Query(number).valid) << number;
  }
  // 2 is no choice of codes, and it is refused although the other arguments are valid.
  EXPECT_EQ(idquery_make_from(buffer.data(), buffer.size(), 1, "", 0, 0, IDQUERY_SEX_ANY, 7, 2),
            IDQUERY_ERROR_INVALID_ARGUMENT);
  // Naming the table explicitly must give what idquery_make gives without the choice.
  ASSERT_EQ(idquery_make_from(buffer.data(), buffer.size(), 300, "110101", 20000101, 20000101,
                              IDQUERY_SEX_FEMALE, 7, IDQUERY_CODES_TABLE),
            IDQUERY_OK);
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(made[i], buffer.data() + i * IDQUERY_MADE_NUMBER_SIZE) << i;
  }
}

TEST(LibraryCpp, RefusesToMakeWhatCannotBeMade) {
  // The wrapper takes the region with its size and must not hand it on as a C string: the second
  // case would then end at its NUL and pass as region 11. The last two cases have a day that does
  // not exist and a first day after the last.
  const idquery::MakeOptions cases[] = {
      {"1199"},  // not in the table
      {std::string("11\0"
                   "01",
                   5)},  // would read as 11
      {"", 20000230},
      {"", 20010101, 20000101},
  };
  for (const idquery::MakeOptions& options : cases) {
    SCOPED_TRACE(options.region);
    try {
      idquery::Make(1, options);
      ADD_FAILURE() << "no exception";
    } catch (const idquery::Error& error) {
      EXPECT_EQ(error.status(), IDQUERY_ERROR_INVALID_ARGUMENT);
      // One message lists the possible causes, so it mentions the region even where the dates are
      // wrong.
      EXPECT_NE(std::string(error.what()).find("a region the table does not hold"),
                std::string::npos)
          << error.what();
    }
  }
  // The limit of 500 male numbers for one place and day holds through the wrapper as well. One
  // more is an error, and no shorter list is returned.
  const idquery::MakeOptions oneDay{"110101", 20000101, 20000101, idquery::Sex::Male, 1};
  EXPECT_EQ(idquery::Make(500, oneDay).size(), 500u);
  EXPECT_EQ(StatusThrownBy([&] { idquery::Make(501, oneDay); }), IDQUERY_ERROR_INVALID_ARGUMENT);
}

}  // namespace

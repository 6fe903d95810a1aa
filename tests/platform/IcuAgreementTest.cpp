#include <gtest/gtest.h>
#include <platform/CodePage.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

// The code-page layer finds invalid GBK and UTF-8 itself and hands the conversion only valid
// runs, so that every system gives the same results. Here its answers are compared with what
// ICU makes of the whole text, invalid bytes and all, on every input up to a few bytes long.

namespace idq {
namespace {

std::u16string IcuGbkToUtf16(std::string_view gbk) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(
      ucnv_open("windows-936-2000", &status), ucnv_close);
  std::u16string out(gbk.size() + 1, u'\0');
  const int32_t length =
      ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), gbk.data(),
                    static_cast<int32_t>(gbk.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string IcuUtf8ToUtf16(std::string_view utf8) {
  std::u16string out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// ICU's GBK of one unit, "?" where it has none (ICU drops a default-ignorable one unasked).
std::string IcuUnitToGbk(UConverter* converter, char16_t unit) {
  UErrorCode status = U_ZERO_ERROR;
  char gbk[8];
  const int32_t length = ucnv_fromUChars(converter, gbk, sizeof gbk, &unit, 1, &status);
  ucnv_reset(converter);
  return U_SUCCESS(status) && length > 0 ? std::string(gbk, static_cast<std::size_t>(length)) : "?";
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text += static_cast<char>(byte);
  return text;
}

TEST(IcuAgreement, GbkOfEveryOneAndTwoBytes) {
  for (int first = 0; first < 256; ++first) {
    ASSERT_EQ(GbkToUtf16(Bytes({first})), IcuGbkToUtf16(Bytes({first}))) << first;
    for (int second = 0; second < 256; ++second) {
      const std::string text = Bytes({first, second});
      ASSERT_EQ(GbkToUtf16(text), IcuGbkToUtf16(text)) << first << ' ' << second;
    }
  }
}

TEST(IcuAgreement, EveryUnitOfTheBmpToGbkAndUtf8) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(
      ucnv_open("windows-936-2000", &status), ucnv_close);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (unsigned codePoint = 1; codePoint <= 0xFFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    const auto unit = static_cast<char16_t>(codePoint);
    ASSERT_EQ(Utf16UnitToGbk(unit), IcuUnitToGbk(converter.get(), unit)) << codePoint;
    char utf8[4];
    int32_t length = 0;
    u_strToUTF8(utf8, sizeof utf8, &length, &unit, 1, &status);
    const std::string icuUtf8(utf8, static_cast<std::size_t>(length));
    ASSERT_EQ(Utf16ToUtf8(std::u16string(1, unit)), icuUtf8) << codePoint;
    ASSERT_EQ(Utf8ToUtf16(icuUtf8), std::u16string(1, unit)) << codePoint;
  }
  const std::u16string outsideTheBmp = u"\U0001F600\U00010000\U0010FFFF";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(outsideTheBmp)), outsideTheBmp);
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(IcuAgreement, GbkOfThreeBytesFromEveryByteClass) {
  // Each class of byte that a lead byte can meet: control, blank, digit, trail-only, 0x7F,
  // 0x80, lead, the last lead and 0xFF.
  const std::array<int, 12> classes = {0x00, 0x0A, 0x20, 0x30, 0x40, 0x7E,
                                       0x7F, 0x80, 0x81, 0xA1, 0xFE, 0xFF};
  for (int a : classes) {
    for (int b : classes) {
      for (int c : classes) {
        const std::string text = Bytes({a, b, c});
        ASSERT_EQ(GbkToUtf16(text), IcuGbkToUtf16(text)) << a << ' ' << b << ' ' << c;
      }
    }
  }
}

TEST(IcuAgreement, Utf8OfUpToFourBytesFromEveryByteClass) {
  // The boundaries of every range in the table of well-formed UTF-8 byte sequences.
  const std::array<int, 20> classes = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                       0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int a : classes) {
    for (int b : classes) {
      ASSERT_EQ(Utf8ToUtf16(Bytes({a, b})), IcuUtf8ToUtf16(Bytes({a, b})));
      for (int c : classes) {
        ASSERT_EQ(Utf8ToUtf16(Bytes({a, b, c})), IcuUtf8ToUtf16(Bytes({a, b, c})));
        for (int d : classes) {
          const std::string text = Bytes({a, b, c, d});
          ASSERT_EQ(Utf8ToUtf16(text), IcuUtf8ToUtf16(text))
              << a << ' ' << b << ' ' << c << ' ' << d;
        }
      }
    }
  }
}

}  // namespace
}  // namespace idq

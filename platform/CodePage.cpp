#include "CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <stdexcept>

namespace idq {
namespace {

// ICU's own substitution callback drops default-ignorable characters (U+200B, U+FEFF, ...)
// that GBK cannot hold; here every character GBK cannot hold becomes "?", so none vanishes from
// a number unseen.
void SubstituteEveryUnmappable(const void* /*context*/, UConverterFromUnicodeArgs* args,
                               const UChar* /*units*/, int32_t /*length*/, UChar32 /*codePoint*/,
                               UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  *status = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(args, 0, status);
}

// ICU converters are not thread-safe, and opening one costs far more than a conversion: each
// thread opens its own once.
class Converter936 {
 public:
  Converter936() {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open("windows-936-2000", &status);
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("cannot open code page 936: ") + u_errorName(status));
    }
    ucnv_setSubstChars(converter_, "?", 1, &status);
    ucnv_setFromUCallBack(converter_, SubstituteEveryUnmappable, nullptr, nullptr, nullptr,
                          &status);
  }
  ~Converter936() { ucnv_close(converter_); }
  Converter936(const Converter936&) = delete;
  Converter936& operator=(const Converter936&) = delete;

  UConverter* get() const { return converter_; }

 private:
  UConverter* converter_ = nullptr;
};

UConverter* ThreadConverter() {
  thread_local Converter936 converter;
  return converter.get();
}

int32_t CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT32_MAX / 2)) {
    throw std::length_error("text too long for code page conversion");
  }
  return static_cast<int32_t>(size);
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  if (gbk.empty()) return out;
  // A GBK byte never gives more than one unit.
  out.resize(gbk.size());
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = ucnv_toUChars(ThreadConverter(), out.data(), CheckedLength(out.size()),
                                 gbk.data(), CheckedLength(gbk.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string GbkPrefixToUtf16(std::string_view gbk, std::size_t maxUnits) {
  // Every character of code page 936 takes one or two bytes and gives one unit, so the first
  // maxUnits units lie within the first 2 * maxUnits bytes; two more bytes keep a character that
  // starts inside them whole.
  std::string_view prefix = gbk.substr(0, 2 * maxUnits + 2);
  if (IsAscii(prefix)) {
    prefix = prefix.substr(0, maxUnits);
    return std::u16string(prefix.begin(), prefix.end());
  }
  std::u16string units = GbkToUtf16(prefix);
  if (units.size() > maxUnits) units.resize(maxUnits);
  return units;
}

std::string Utf16UnitToGbk(char16_t unit) {
  if (unit == 0) return {};
  if (unit < 0x80) return std::string(1, static_cast<char>(unit));
  return Utf16ToGbk(std::u16string_view(&unit, 1));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  if (utf16.empty()) return out;
  out.resize(utf16.size() * 2);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = ucnv_fromUChars(ThreadConverter(), out.data(), CheckedLength(out.size()),
                                   utf16.data(), CheckedLength(utf16.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Utf8ToGbk(std::string_view utf8, bool* hadInvalidUtf8) {
  if (hadInvalidUtf8 != nullptr) *hadInvalidUtf8 = false;
  if (IsAscii(utf8)) return std::string(utf8);
  std::u16string utf16(utf8.size(), u'\0');
  int32_t length = 0;
  int32_t substitutions = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(utf16.data(), CheckedLength(utf16.size()), &length, utf8.data(),
                       CheckedLength(utf8.size()), 0xFFFD, &substitutions, &status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  utf16.resize(static_cast<std::size_t>(length));
  if (hadInvalidUtf8 != nullptr) *hadInvalidUtf8 = substitutions > 0;
  return Utf16ToGbk(utf16);
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  std::u16string utf16 = GbkToUtf16(gbk);
  // A BMP unit never takes more than three UTF-8 bytes.
  std::string out(utf16.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), CheckedLength(out.size()), &length, utf16.data(),
                     CheckedLength(utf16.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace idq

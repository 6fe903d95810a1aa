#include <platform/detail/CodePageBackend.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <climits>
#include <stdexcept>

// Code page 936 on ICU's "windows-936-2000" table, the one the system's own code page 936 uses.
namespace idq::backend {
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
  if (size > static_cast<std::size_t>(INT32_MAX / 4)) {
    throw std::length_error("text too long for code page conversion");
  }
  return static_cast<int32_t>(size);
}

void ThrowOnFailure(UErrorCode status) {
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
}

}  // namespace

void AppendGbkAsUtf16(std::string_view validGbk, std::u16string& out) {
  if (validGbk.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + validGbk.size());
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_toUChars(ThreadConverter(), out.data() + start, CheckedLength(validGbk.size()),
                    validGbk.data(), CheckedLength(validGbk.size()), &status);
  ThrowOnFailure(status);
  out.resize(start + static_cast<std::size_t>(length));
}

void AppendUtf16AsGbk(std::u16string_view bmpUnits, std::string& out) {
  if (bmpUnits.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + bmpUnits.size() * 2);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_fromUChars(ThreadConverter(), out.data() + start, CheckedLength(bmpUnits.size() * 2),
                      bmpUnits.data(), CheckedLength(bmpUnits.size()), &status);
  ThrowOnFailure(status);
  out.resize(start + static_cast<std::size_t>(length));
}

void AppendUtf8AsUtf16(std::string_view validUtf8, std::u16string& out) {
  if (validUtf8.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + validUtf8.size());
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(out.data() + start, CheckedLength(validUtf8.size()), &length, validUtf8.data(),
                CheckedLength(validUtf8.size()), &status);
  ThrowOnFailure(status);
  out.resize(start + static_cast<std::size_t>(length));
}

void AppendUtf16AsUtf8(std::u16string_view validUtf16, std::string& out) {
  if (validUtf16.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + validUtf16.size() * 3);  // a unit never takes more than three bytes
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data() + start, CheckedLength(validUtf16.size() * 3), &length, validUtf16.data(),
              CheckedLength(validUtf16.size()), &status);
  ThrowOnFailure(status);
  out.resize(start + static_cast<std::size_t>(length));
}

}  // namespace idq::backend

#include <platform/detail/CodePageBackend.h>
#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>

// Code page 936 through the system's own conversion, always named explicitly: the process's ANSI
// code page may be any other on the machine that runs the program.
namespace idq::backend {
namespace {

constexpr UINT kCodePage936 = 936;

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX / 4)) {
    throw std::length_error("text too long for code page conversion");
  }
  return static_cast<int>(size);
}

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

void AppendAsUtf16(UINT codePage, std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + bytes.size());  // a byte never gives more than one unit
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), CheckedLength(bytes.size()),
                                         reinterpret_cast<wchar_t*>(out.data() + start),
                                         CheckedLength(bytes.size()));
  if (length == 0) ThrowLastError("MultiByteToWideChar");
  out.resize(start + static_cast<std::size_t>(length));
}

}  // namespace

void AppendGbkAsUtf16(std::string_view validGbk, std::u16string& out) {
  AppendAsUtf16(kCodePage936, validGbk, out);
}

void AppendUtf16AsGbk(std::u16string_view bmpUnits, std::string& out) {
  if (bmpUnits.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + bmpUnits.size() * 2);
  // Without WC_NO_BEST_FIT_CHARS the system writes look-alikes: 2 for U+00B2, A3A4 for U+00A5.
  const int length = WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS,
                                         reinterpret_cast<const wchar_t*>(bmpUnits.data()),
                                         CheckedLength(bmpUnits.size()), out.data() + start,
                                         CheckedLength(bmpUnits.size() * 2), "?", nullptr);
  if (length == 0) ThrowLastError("WideCharToMultiByte");
  out.resize(start + static_cast<std::size_t>(length));
}

void AppendUtf8AsUtf16(std::string_view validUtf8, std::u16string& out) {
  AppendAsUtf16(CP_UTF8, validUtf8, out);
}

void AppendUtf16AsUtf8(std::u16string_view validUtf16, std::string& out) {
  if (validUtf16.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + validUtf16.size() * 3);  // a unit never takes more than three bytes
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(validUtf16.data()),
                          CheckedLength(validUtf16.size()), out.data() + start,
                          CheckedLength(validUtf16.size() * 3), nullptr, nullptr);
  if (length == 0) ThrowLastError("WideCharToMultiByte");
  out.resize(start + static_cast<std::size_t>(length));
}

}  // namespace idq::backend

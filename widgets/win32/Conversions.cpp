#include "Conversions.h"

#include <platform/CodePage.h>

namespace idq::backend {

namespace {

int SystemDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : USER_DEFAULT_SCREEN_DPI;
  }();
  return dpi;
}

}  // namespace

std::wstring FromGbk(std::string_view gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string ToGbk(std::wstring_view text) {
  return Utf16ToGbk(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

COLORREF ToColorRef(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

HFONT CreateDesignFont(const TFont& font) {
  const std::wstring face = FromGbk(font.Name);
  // A negative height is the character height and a positive one the cell's, as for GDI;
  // the character set is the default one, so that the mapper never prefers a font without
  // Chinese glyphs for a face name it lacks.
  const int height = font.Height < 0 ? -Scale(-font.Height) : Scale(font.Height);
  return CreateFontW(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

int Scale(int designPixels) { return MulDiv(designPixels, SystemDpi(), USER_DEFAULT_SCREEN_DPI); }
int Unscale(int pixels) { return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, SystemDpi()); }

}  // namespace idq::backend

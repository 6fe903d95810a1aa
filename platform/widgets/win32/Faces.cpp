#include "Faces.h"

#include <platform/CodePage.h>

namespace idq::faces {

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
  // A system colour's low byte is its index, as GetSysColor counts them.
  if ((color >> 24) == 0xFF) return GetSysColor(static_cast<int>(color & 0xFF));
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

LRESULT ControlColors(HWND form, UINT message, HDC dc, HWND control) {
  const TControl* painted = ControlOf(control);
  const TControl* owner = ControlOf(form);
  if (painted == nullptr || owner == nullptr || !painted->Handle().paintsFormColor) {
    return DefWindowProcW(form, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  SetTextColor(dc, ToColorRef(painted->Handle().fontColor));
  SetBkColor(dc, ToColorRef(owner->Handle().color));
  return reinterpret_cast<LRESULT>(owner->Handle().background);
}

std::unique_ptr<TControl::Native> NewChild(const TWinControl& parent, const wchar_t* windowClass,
                                           DWORD style, DWORD extendedStyle) {
  // Control identifiers from 100 up: the dialog keys send IDOK and IDCANCEL, which must not
  // name a control.
  static int nextId = 100;
  auto native = std::make_unique<TControl::Native>();
  native->window = CreateWindowExW(
      extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
      parent.Handle().window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
      GetModuleHandleW(nullptr), nullptr);
  if (native->window == nullptr) throw Exception("CreateWindowEx failed");
  native->font = parent.Handle().font;
  if (native->font != nullptr) {
    SendMessageW(native->window, WM_SETFONT, reinterpret_cast<WPARAM>(native->font), FALSE);
  }
  return native;
}

void ApplyFont(TControl& control, HFONT font) {
  TControl::Native& native = control.Handle();
  native.font = font;
  SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (native.refresh) native.refresh();
  for (HWND child = GetWindow(native.window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    TControl* follower = ControlOf(child);
    if (follower != nullptr && !follower->Handle().ownsFont) ApplyFont(*follower, font);
  }
}

}  // namespace idq::faces

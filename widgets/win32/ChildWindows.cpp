/*
 * Creates child windows, passes fonts down the window tree and answers colour queries, all from
 * the state kept in each control's Handle(). A new child shares its parent's font handle, and
 * ApplyFont later replaces it throughout the subtree, except below controls that own their font.
 */
#include "ChildWindows.h"

#include "Conversions.h"

namespace idq::backend {

LRESULT ControlColors(HWND form, UINT message, HDC dc, HWND control) {
  const TControl* painted = ControlOf(control);
  const TControl* owner = ControlOf(form);
  if (painted == nullptr || owner == nullptr || !painted->Handle().paintsFormColor) {
    return DefWindowProcW(form, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  SetTextColor(dc, ToColorRef(painted->Handle().fontColor));
  // The colour behind the glyphs must match the brush returned below, or the text would stand on a
  // patch of another colour.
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
  // Without a font from the parent, the window keeps the system's default.
  if (native->font != nullptr) {
    SendMessageW(native->window, WM_SETFONT, reinterpret_cast<WPARAM>(native->font), FALSE);
  }
  return native;
}

// The previous font may be deleted only after this returns, since children still use it until the
// walk reaches them.
void ApplyFont(TControl& control, HFONT font) {
  TControl::Native& native = control.Handle();
  native.font = font;
  SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (native.refresh) native.refresh();
  for (HWND child = GetWindow(native.window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    TControl* follower = ControlOf(child);
    // A control with its own font is skipped together with its children, which follow that control
    // instead.
    if (follower != nullptr && !follower->Handle().ownsFont) ApplyFont(*follower, font);
  }
}

}  // namespace idq::backend

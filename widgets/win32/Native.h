#pragma once

// What the Win32 backend keeps behind a control: its window and the font and colours that the
// window procedures paint it with. For this backend and its tests.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <widgets/Controls.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>

struct idq::TControl::Native {
  Native() = default;
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  ~Native();

  HWND window = nullptr;
  HFONT font = nullptr;   // the font the window shows
  bool ownsFont = false;  // false while the control follows its parent's font
  TColor fontColor = clWindowText;
  // Labels and group boxes paint their background in the form's colour (a static control's
  // colour query); edit boxes keep the system's.
  bool paintsFormColor = false;
  // Forms only: their colour, which the controls on them share.
  TColor color = clBtnFace;
  HBRUSH background = nullptr;
  bool ownsBackground = false;
  // Called when the font changed, and for a memo its size or enabled state: a label measures
  // itself anew, a memo chooses the lines it holds.
  std::function<void()> refresh;
};

namespace idq::backend {

// The window property that leads from a window to its control, and the one that holds the
// control's name as an atom of the process.
inline constexpr wchar_t kControlProperty[] = L"idquery.TControl";
inline constexpr wchar_t kNameProperty[] = L"idquery.Name";
// The form's tooltip window, which shows the whole text of a label cut at its parent's edge.
inline constexpr wchar_t kToolTipProperty[] = L"idquery.ToolTip";

// The control behind a window of this layer, or nullptr.
inline TControl* ControlOf(HWND window) {
  return static_cast<TControl*>(GetPropW(window, kControlProperty));
}

}  // namespace idq::backend

#pragma once

// The child windows of a form: how each is made, shows its font and answers the form's colour
// query. Private to the Win32 backend.

#include <memory>

#include "Native.h"

namespace idq::backend {

// The form's answer to a control's colour query (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN): the
// control's font colour on the form's background, or the system's colours for edit boxes.
LRESULT ControlColors(HWND form, UINT message, HDC dc, HWND control);

// A new child window of `parent`, of a system window class, showing the parent's font.
std::unique_ptr<TControl::Native> NewChild(const TWinControl& parent, const wchar_t* windowClass,
                                           DWORD style, DWORD extendedStyle = 0);
// Gives the window a font, and every child that follows its parent's font with it.
void ApplyFont(TControl& control, HFONT font);

}  // namespace idq::backend

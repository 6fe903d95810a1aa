#pragma once

// Conversions between this layer's GBK texts, TColor and TFont and the Win32 ones, and the
// design scale. Private to the Win32 backend.

#include <memory>
#include <string>
#include <string_view>

#include "Native.h"

namespace idq::faces {

std::wstring FromGbk(std::string_view gbk);
std::string ToGbk(std::wstring_view text);
std::wstring WindowText(HWND window);

COLORREF ToColorRef(TColor color);
// A font of the design's height, scaled like every design value.
HFONT CreateDesignFont(const TFont& font);

// Design values are pixels at 96 dots per inch; the program declares itself DPI-aware, so they
// are scaled to the system's resolution, rounding to the nearest pixel.
int Scale(int designPixels);
int Unscale(int pixels);

// The form's answer to a control's colour query (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN): the
// control's font colour on the form's background, or the system's colours for edit boxes.
LRESULT ControlColors(HWND form, UINT message, HDC dc, HWND control);

// A new child window of `parent`, of a system window class, showing the parent's font.
std::unique_ptr<TControl::Native> NewChild(const TWinControl& parent, const wchar_t* windowClass,
                                           DWORD style, DWORD extendedStyle = 0);
// Gives the window a font, and every child that follows its parent's font with it.
void ApplyFont(TControl& control, HFONT font);

}  // namespace idq::faces

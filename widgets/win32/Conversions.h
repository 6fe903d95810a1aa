#pragma once

// Conversions between this layer's GBK texts, TColor and TFont and the Win32 ones, and the
// design scale. Private to the Win32 backend.

#include <string>
#include <string_view>

#include "Native.h"

namespace idq::backend {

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

}  // namespace idq::backend

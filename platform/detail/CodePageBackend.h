#pragma once

// What each system's conversion functions are asked for. CodePage.cpp hands them only input that
// is valid and that every system converts alike: invalid bytes, invalid UTF-8 and surrogates are
// dealt with there, once for all systems, because the systems treat them differently.

#include <string>
#include <string_view>

namespace idq::backend {

// Valid GBK: every lead byte is followed by a trail byte.
void AppendGbkAsUtf16(std::string_view validGbk, std::u16string& out);
// BMP units without surrogates; a unit that GBK cannot hold becomes "?", never a look-alike.
void AppendUtf16AsGbk(std::u16string_view bmpUnits, std::string& out);
// Well-formed UTF-8.
void AppendUtf8AsUtf16(std::string_view validUtf8, std::u16string& out);
// Well-formed UTF-16.
void AppendUtf16AsUtf8(std::u16string_view validUtf16, std::string& out);

}  // namespace idq::backend

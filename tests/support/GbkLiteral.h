#pragma once

// Tests write their texts in UTF-8; the program works in GBK.

#include <platform/CodePage.h>

#include <string>
#include <string_view>

namespace idq::test {

inline std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

}  // namespace idq::test

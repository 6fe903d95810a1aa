#pragma once

// The fixed texts of the query, in GBK (code page 936).

#include <string_view>

namespace idq::gbk {

inline constexpr std::string_view kUpgradeNotice =
    "\xC9\xFD\xCE\xAA"
    "18"
    "\xCE\xBB\xCE\xAA:";                                              // 升为18位为:
inline constexpr std::string_view kCheckPassed = "\xB3\xC9\xB9\xA6";  // 成功
inline constexpr std::string_view kCheckFailed = "\xCA\xA7\xB0\xDC";  // 失败
inline constexpr std::string_view kMale = "\xC4\xD0";                 // 男
inline constexpr std::string_view kFemale = "\xC5\xAE";               // 女
inline constexpr std::string_view kYear = "\xC4\xEA";                 // 年
inline constexpr std::string_view kMonth = "\xD4\xC2";                // 月
inline constexpr std::string_view kDay = "\xC8\xD5";                  // 日
inline constexpr std::string_view kIdeographicSpace = "\xA1\xA1";     // U+3000

}  // namespace idq::gbk

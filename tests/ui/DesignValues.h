#pragma once

// The main window's design values, control by control, and queries whose results the window
// shows, as every backend's window tests check them. Texts are UTF-8.

#include <platform/Graphics.h>

namespace idq::design {

inline constexpr const char* kCaption = "身份证信息查询软件";
inline constexpr int kLeft = 304, kTop = 154, kClientWidth = 220, kClientHeight = 166;
inline constexpr int kFontHeight = 11;  // the window's font, "MS Sans Serif"

struct Control {
  const char* name;
  const char* parent;            // "" for the window
  int left, top, width, height;  // labels size themselves: their width and height are -1
  const char* text;
  int fontHeight;  // character height in pixels
  bool bold;
};

inline constexpr Control kControls[] = {
    {"Label1", "", 0, 34, -1, -1, "", 11, false},
    {"Label4", "", 179, 4, -1, -1, "情况", 16, true},
    {"Label7", "", 106, 4, -1, -1, "校验情况:", 16, false},
    {"Label3", "", 4, 8, -1, -1, "", 13, false},
    {"Edit1", "", 2, 27, 145, 21, "输入身份证号码", 11, false},
    {"Button1", "", 152, 25, 65, 25, "查询", 11, false},
    {"GroupBox1", "", 1, 50, 217, 89, "身份证信息", 11, false},
    {"Label5", "GroupBox1", 8, 53, -1, -1, "户口所在地:", 13, false},
    {"Label6", "GroupBox1", 9, 37, -1, -1, "出生日期:", 13, false},
    {"Label8", "GroupBox1", 10, 21, -1, -1, "性别:", 13, false},
    {"Label9", "GroupBox1", 72, 37, -1, -1, "日期", 13, false},
    {"Label10", "GroupBox1", 49, 21, -1, -1, "性别", 13, false},
    {"Label11", "GroupBox1", 28, 69, -1, -1, "城市", 13, false},
    {"Label2", "GroupBox1", 81, 53, -1, -1, "省份", 13, false},
    {"Memo1", "", 3, 144, 213, 20, "", 11, false},
};

// Queries in a row: the check label turns green, red and green again (numbers checked by
// ISO 7064 MOD 11-2), while the other labels stay blue.
struct CheckQuery {
  const char* number;
  const char* check;
  TColor color;
  const char* sex;
};

inline constexpr CheckQuery kCheckSequence[] = {{"110101209901010017", "成功", clGreen, "男"},
                                                {"110101209901010018", "失败", clRed, "男"},
                                                {"11010120990101002X", "失败", clRed, "女"},
                                                {"110101209901010025", "成功", clGreen, "女"}};

}  // namespace idq::design

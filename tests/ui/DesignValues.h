#pragma once

// The main window's design values, control by control, and queries whose results the window
// shows, as every backend's window tests check them. Texts are UTF-8.

#include <platform/Graphics.h>

#include <iterator>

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

// What the window shows after a query: the texts of the edit box and the result labels (UTF-8),
// and the check label's colour. The notice label keeps the window's text colour; the four labels
// of the group box stay blue.
inline constexpr const char* kShownControls[] = {"Edit1",   "Label3", "Label4", "Label9",
                                                 "Label10", "Label2", "Label11"};
struct Shown {
  const char* texts[std::size(kShownControls)];  // edit, notice, check, birth date, sex, place
  TColor checkColor;
};

// Queries in a row on one window, each typed into the edit box, or clicked on what it holds;
// the check label turns green, red and green again (numbers checked by ISO 7064 MOD 11-2).
struct Scenario {
  const char* name;
  const char* typed;  // nullptr: the button is clicked on the edit box's text as it stands
  Shown shown;
};

inline constexpr Scenario kScenarios[] = {
    {"ClickRightAfterStart",
     nullptr,
     {{"输入身份证号码", "", "失败", "份证年号月码日", "女", "", ""}, clRed}},
    // No units to check: the check fails, and the zero 17th unit is even.
    {"EmptyBox",
     "",
     {{"", "", "失败", "年月日", "女", "北京市", "(Vostrelmablet.2008.2.13)"}, clRed}},
    {"FifteenCharactersUpgraded",
     "110101991301001",
     {{"110101199913010018", "升为18位为:", "成功", "1999年13月01日", "男", "北京市",
       "(市辖区)东城区"},
      clGreen}},
    {"UpgradedNumberQueriedAgain",
     nullptr,
     {{"110101199913010018", "", "成功", "1999年13月01日", "男", "北京市", "(市辖区)东城区"},
      clGreen}},
    {"CheckPasses",
     "110101209901010017",
     {{"110101209901010017", "", "成功", "2099年01月01日", "男", "北京市", "(市辖区)东城区"},
      clGreen}},
    {"CheckFails",
     "110101209901010018",
     {{"110101209901010018", "", "失败", "2099年01月01日", "男", "北京市", "(市辖区)东城区"},
      clRed}},
    {"CheckFailsOnX",
     "11010120990101002X",
     {{"11010120990101002X", "", "失败", "2099年01月01日", "女", "北京市", "(市辖区)东城区"},
      clRed}},
    {"CheckPassesAgain",
     "110101209901010025",
     {{"110101209901010025", "", "成功", "2099年01月01日", "女", "北京市", "(市辖区)东城区"},
      clGreen}},
};

}  // namespace idq::design

// The real main window on the Win32 backend, read back from the native controls and driven by
// the messages that clicks and keys send, through the dialog-message handling of the program's
// own message loop.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <platform/CodePage.h>
#include <ui/Unit1.h>
#include <widgets/Forms.h>
#include <widgets/win32/Native.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DesignValues.h"

namespace {

using idq::TForm1;

std::wstring W(std::string_view utf8) {
  const std::u16string utf16 = idq::Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring GbkW(std::string_view gbk) {
  const std::u16string utf16 = idq::GbkToUtf16(gbk);
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring NameOf(HWND window) {
  const auto atom =
      static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropW(window, idq::backend::kNameProperty)));
  wchar_t name[64] = {};
  if (atom == 0 || GetAtomNameW(atom, name, 64) == 0) return {};
  return name;
}

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// The place of a window relative to its parent's client area.
RECT PlaceOf(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

const COLORREF kBlue = RGB(0, 0, 255);

class Win32FormTest : public testing::Test {
 protected:
  void SetUp() override {
    idq::Application->Initialize();
    form_ = std::make_unique<TForm1>();
    form_->Show();
    Pump();
  }

  HWND Window() const { return form_->Handle().window; }

  HWND Find(const char* name) const {
    struct Search {
      std::wstring name;
      HWND found;
    } search{W(name), nullptr};
    EnumChildWindows(
        Window(),
        [](HWND child, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          if (NameOf(child) != s->name) return TRUE;
          s->found = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) ADD_FAILURE() << "no control " << name;
    return search.found;
  }

  // Runs the messages waiting, the way the program's loop runs them.
  void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageW(Window(), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // A key pressed and released on the focused control, as the keyboard sends it.
  void Key(WPARAM key) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    Pump();
  }

  void Click(const char* button) {
    SendMessageW(Find(button), BM_CLICK, 0, 0);
    Pump();
  }

  // Replaces Edit1's text as typing does after selecting everything.
  void Type(std::string_view utf8) {
    HWND edit = Find("Edit1");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(utf8).c_str()));
    Pump();
  }

  // Ctrl+C on Button1, with the focus.
  void CtrlCOnButton1() {
    SetFocus(Find("Button1"));
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Key('C');
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }

  void Query(std::string_view utf8) {
    Type(utf8);
    Click("Button1");
  }

  std::wstring Text(const char* control) { return TextOf(Find(control)); }

  // Puts the text on the clipboard and pastes it over Edit1's whole text.
  void PasteOverEdit1(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(Window()));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    HWND edit = Find("Edit1");
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_PASTE, 0, 0);
    Pump();
  }

  // The colours the form gives a label to paint with: text first, then background.
  std::pair<COLORREF, COLORREF> Colors(const char* label) {
    HWND control = Find(label);
    HDC dc = GetDC(control);
    SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control));
    const std::pair<COLORREF, COLORREF> colors{GetTextColor(dc), GetBkColor(dc)};
    ReleaseDC(control, dc);
    return colors;
  }
  COLORREF TextColor(const char* label) { return Colors(label).first; }

  std::unique_ptr<TForm1> form_;
};

TEST_F(Win32FormTest, WindowHasItsDesignValues) {
  EXPECT_EQ(TextOf(Window()), W(idq::design::kCaption));
  RECT client{};
  GetClientRect(Window(), &client);
  EXPECT_EQ(client.right, idq::design::kClientWidth);
  EXPECT_EQ(client.bottom, idq::design::kClientHeight);
  RECT outer{};
  GetWindowRect(Window(), &outer);
  EXPECT_EQ(outer.left, idq::design::kLeft);
  EXPECT_EQ(outer.top, idq::design::kTop);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Window(), GWL_STYLE));
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, DWORD{WS_OVERLAPPEDWINDOW});
  EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), 0u);

  const LOGFONTW font = FontOf(Window());
  EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  EXPECT_EQ(font.lfHeight, -idq::design::kFontHeight);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);

  // The icon is the program's 32 x 32 resource.
  auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(Window(), GCLP_HICON));
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon, LoadIconW(nullptr, IDI_APPLICATION));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
}

TEST_F(Win32FormTest, ControlsHaveTheirDesignPlaceTextFontAndColors) {
  for (const idq::design::Control& c : idq::design::kControls) {
    SCOPED_TRACE(c.name);
    HWND control = Find(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(NameOf(GetParent(control)), W(c.parent));
    const RECT place = PlaceOf(control);
    EXPECT_EQ(place.left, c.left);
    EXPECT_EQ(place.top, c.top);
    const LOGFONTW font = FontOf(control);
    EXPECT_EQ(font.lfHeight, -c.fontHeight);
    EXPECT_EQ(font.lfWeight, c.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_STREQ(font.lfFaceName,
                 c.fontHeight == idq::design::kFontHeight ? L"MS Sans Serif" : W("宋体").c_str());
    EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, std::string_view(c.name) != "Memo1");

    wchar_t windowClass[32] = {};
    GetClassNameW(control, windowClass, 32);
    if (std::wstring_view(windowClass) == L"Static") {
      EXPECT_EQ(TextOf(control), W(c.text));
      // A label is as large as its text, and paints it in the window-text colour on the
      // window's button-face colour.
      std::wstring text = W(c.text);
      if (text.empty()) text = L" ";
      HDC dc = GetDC(control);
      HGDIOBJ previous =
          SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      SelectObject(dc, previous);
      ReleaseDC(control, dc);
      EXPECT_EQ(place.right - place.left, extent.cx);
      EXPECT_EQ(place.bottom - place.top, extent.cy);
      EXPECT_EQ(Colors(c.name),
                std::make_pair(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE)));
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
      EXPECT_EQ(style & SS_TYPEMASK, DWORD{SS_LEFTNOWORDWRAP});
      EXPECT_TRUE(style & SS_NOPREFIX);
    } else {
      EXPECT_EQ(place.right - place.left, c.width);
      EXPECT_EQ(place.bottom - place.top, c.height);
      if (std::string_view(c.name) != "Memo1") {
        EXPECT_EQ(TextOf(control), W(c.text));
      }
    }
  }
}

TEST_F(Win32FormTest, ResizingTheWindowMovesNothing) {
  SetWindowPos(Window(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  const RECT button = PlaceOf(Find("Button1"));
  EXPECT_EQ(button.left, 152);
  EXPECT_EQ(button.right, 152 + 65);
  const RECT memo = PlaceOf(Find("Memo1"));
  EXPECT_EQ(memo.top, 144);
  EXPECT_EQ(memo.bottom, 144 + 20);
}

TEST_F(Win32FormTest, TabRunsFromTheEditBoxToTheButtonAndBackSelectingTheText) {
  // The first activation puts the focus on the first control, its text selected.
  EXPECT_EQ(GetFocus(), Find("Edit1"));
  DWORD start = 0, end = 0;
  SendMessageW(Find("Edit1"), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, W("输入身份证号码").size());

  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Find("Button1"));
  // The disabled memo is skipped: Tab goes back from the button to the edit box.
  SendMessageW(Find("Edit1"), EM_SETSEL, 2, 2);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Find("Edit1"));
  SendMessageW(Find("Edit1"), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, W("输入身份证号码").size());
  // Typing replaces the selection.
  PostMessageW(Find("Edit1"), WM_CHAR, L'1', 1);
  Pump();
  EXPECT_EQ(Text("Edit1"), L"1");
}

TEST_F(Win32FormTest, MemoHoldsTheTableAndShowsOnlyTheSignatureLine) {
  const idq::TDivisionTable& table = idq::BuiltInDivisionTable();
  ASSERT_EQ(form_->Memo1->Lines().Count(), std::size_t{4622});
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    ASSERT_EQ(form_->Memo1->Lines()[i], table.Row(i)) << i;
  }
  HWND memo = Find("Memo1");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(memo, GWL_STYLE));
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_FALSE(style & ES_AUTOHSCROLL) << "word wrap is on";
  EXPECT_FALSE(style & (WS_VSCROLL | WS_HSCROLL));
  EXPECT_FALSE(IsWindowEnabled(memo));
  wchar_t line[256] = {};
  line[0] = 255;
  const auto length = SendMessageW(memo, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::wstring(line, static_cast<std::size_t>(length)), GbkW(table.Row(0)));
  // One line fits the box, whatever the font.
  RECT format{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  HDC dc = GetDC(memo);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(memo, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(memo, dc);
  EXPECT_GE(format.bottom - format.top, metrics.tmHeight);
  EXPECT_LT(format.bottom - format.top, 2 * metrics.tmHeight);
}

// Each control's font has a glyph for every character it shows or may show: nothing is drawn
// as a box.
TEST_F(Win32FormTest, EveryTextHasItsGlyphs) {
  const idq::TDivisionTable& table = idq::BuiltInDivisionTable();
  std::vector<std::pair<std::wstring, HWND>> texts;
  for (const idq::design::Control& c : idq::design::kControls) {
    texts.emplace_back(W(c.text), Find(c.name));
  }
  for (const char* result : {"成功", "失败", "男", "女", "升为18位为:", "年月日", "北京市",
                             "(市辖区)东城区", "埇桥区", "浉河区", "硚口区", "猇亭区"}) {
    texts.emplace_back(W(result), Find("Label9"));
  }
  for (std::size_t row : {0, 1, 2, 3, 1000, 4500})
    texts.emplace_back(GbkW(table.Row(row)), Find("Memo1"));
  for (const auto& [text, control] : texts) {
    HDC dc = GetDC(control);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << int{text[i]};
    }
  }
  // The caption is drawn in the system's caption font.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, captionFont);
  const std::wstring caption = W(idq::design::kCaption);
  std::vector<WORD> glyphs(caption.size());
  GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()), glyphs.data(),
                   GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(captionFont);
  EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}), 0) << "caption";
}

// The scenarios in order on one window: the texts and colours each query leaves.
TEST_F(Win32FormTest, QueriesShowTheirTextsAndColours) {
  for (const idq::design::Scenario& scenario : idq::design::kScenarios) {
    SCOPED_TRACE(scenario.name);
    if (scenario.typed == nullptr) {
      Click("Button1");
    } else {
      Query(scenario.typed);
    }
    std::vector<std::wstring> expected;
    for (const char* text : scenario.shown.texts) expected.push_back(W(text));
    // A COLORREF is laid out as a TColor.
    for (COLORREF color : {GetSysColor(COLOR_WINDOWTEXT), COLORREF{scenario.shown.checkColor},
                           kBlue, kBlue, kBlue, kBlue}) {
      expected.push_back(std::to_wstring(color));
    }
    std::vector<std::wstring> shown;
    for (const char* control : idq::design::kShownControls) shown.push_back(Text(control));
    for (const char* control : idq::design::kShownControls) {
      if (std::string_view(control) != "Edit1")
        shown.push_back(std::to_wstring(TextColor(control)));
    }
    EXPECT_EQ(shown, expected);
  }
}

// Labels size themselves to each new text.
TEST_F(Win32FormTest, LabelsSizeThemselvesToTheirText) {
  Query("110101991301001");
  const RECT locality = PlaceOf(Find("Label11"));
  EXPECT_GT(locality.right - locality.left, 26);
}

TEST_F(Win32FormTest, KeyboardOnTheFocusedButtonQueriesButEnterInTheEditBoxDoesNot) {
  Type("110101209901010017");
  Key(VK_RETURN);
  EXPECT_EQ(Text("Label4"), W("情况"));
  Key(VK_ESCAPE);
  EXPECT_TRUE(IsWindowVisible(Window()));
  Key(VK_TAB);
  ASSERT_EQ(GetFocus(), Find("Button1"));
  Key(VK_SPACE);
  EXPECT_EQ(Text("Label4"), W("成功"));

  Type("110101209901010018");
  Key(VK_TAB);
  ASSERT_EQ(GetFocus(), Find("Button1"));
  Key(VK_RETURN);
  EXPECT_EQ(Text("Label4"), W("失败"));
}

// Closes the exception box as soon as it shows, keeping its title and text.
struct BoxSeen {
  std::wstring title, text;
  bool onlyOk = false;
};
BoxSeen* seenBox = nullptr;

void CALLBACK CloseExceptionBox(HWND, UINT, UINT_PTR timer, DWORD) {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        wchar_t windowClass[16] = {};
        GetClassNameW(window, windowClass, 16);
        if (std::wstring_view(windowClass) != L"#32770") return TRUE;
        seenBox->title = TextOf(window);
        // The message box shows its text in the static control 0xFFFF.
        seenBox->text = TextOf(GetDlgItem(window, 0xFFFF));
        seenBox->onlyOk = IsWindowVisible(GetDlgItem(window, IDOK));
        for (int other : {IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
          if (IsWindowVisible(GetDlgItem(window, other))) seenBox->onlyOk = false;
        }
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
      },
      0);
  if (!seenBox->title.empty()) KillTimer(nullptr, timer);
}

TEST_F(Win32FormTest, ExceptionInAClickIsShownAndTheWindowStaysOpen) {
  const struct {
    bool throwsException;
    const char* shown;
  } cases[] = {{true, "内存不足"}, {false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    TForm1* form = form_.get();
    form->Button1->OnClick = idq::TNotifyEvent([form, &c](idq::TObject*) {
      form->Label4->SetCaption(idq::Utf8ToGbk("成功"));
      if (c.throwsException) throw idq::Exception(idq::Utf8ToGbk("内存不足"));
      throw 42;
    });
    BoxSeen box;
    seenBox = &box;
    SetTimer(nullptr, 0, 10, CloseExceptionBox);
    Click("Button1");
    EXPECT_EQ(box.text, W(c.shown));
    EXPECT_TRUE(box.onlyOk) << "the box has an OK button and no other";
    // The platform's default title: the program's file name without its extension.
    EXPECT_EQ(box.title, L"ui_win32_form_tests");
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_EQ(Text("Label4"), W("成功"));
  }
}

// A spreadsheet's cell comes with a line break: the box keeps what comes before it.
TEST_F(Win32FormTest, PasteKeepsTheTextUpToTheLineBreak) {
  for (const wchar_t* cell : {L"110101991301001\r\n", L"110101991301001\nsecond row"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(cell)));
    PasteOverEdit1(cell);
    EXPECT_EQ(Text("Edit1"), L"110101991301001");
    Click("Button1");
    EXPECT_EQ(Text("Edit1"), L"110101199913010018");
    EXPECT_EQ(Text("Label4"), W("成功"));
  }
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

// The copied lines of the query of 110101991301001: the number as typed, then as upgraded.
const std::wstring kCopiedResults =
    W("身份证号码: 110101991301001\r\n升为18位为: 110101199913010018\r\n校验情况: 成功\r\n"
      "性别: 男\r\n出生日期: 1999年13月01日\r\n户口所在地: 北京市(市辖区)东城区\r\n");

// The items of the popup menu that shows, which is then closed by its first item, and whether
// that item was enabled.
std::vector<std::wstring>* seenMenu = nullptr;
bool seenFirstEnabled = false;

void CALLBACK ChooseFirstMenuItem(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (popup == nullptr || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, timer);
  auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    seenMenu->push_back(text);
  }
  seenFirstEnabled = (GetMenuState(menu, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
  // A greyed item does not close the menu: Escape does.
  if (!seenFirstEnabled) {
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 1);
    return;
  }
  PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 1);
  PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 1);
}

// The menu over a control, as the items it shows and whether its first one is enabled.
std::vector<std::wstring> MenuOver(HWND control, bool* firstEnabled) {
  std::vector<std::wstring> items;
  seenMenu = &items;
  SetTimer(nullptr, 0, 10, ChooseFirstMenuItem);
  RECT place{};
  GetWindowRect(control, &place);
  SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
               MAKELPARAM(place.left + 2, place.top + 2));
  *firstEnabled = seenFirstEnabled;
  return items;
}

// Before a query there is nothing to copy: the item is greyed and its key does nothing. After
// one, the copy is of the number that was queried, whatever the box holds since.
TEST_F(Win32FormTest, CopyIsOfTheQueriedNumberAndDisabledBeforeAQuery) {
  EmptyTheClipboard();
  bool enabled = true;
  MenuOver(Find("Label9"), &enabled);
  Pump();
  EXPECT_FALSE(enabled);
  EXPECT_EQ(ClipboardText(), L"");
  CtrlCOnButton1();
  EXPECT_EQ(ClipboardText(), L"");

  Query("110101991301001");
  SetWindowTextW(Find("Edit1"), L"622927198512063780");
  CtrlCOnButton1();
  EXPECT_EQ(ClipboardText(), kCopiedResults);
}

TEST_F(Win32FormTest, ResultAreaMenuAndCtrlCOnTheButtonCopyTheResults) {
  Query("110101991301001");
  for (const char* control : {"Label9", "GroupBox1", "Label4"}) {
    SCOPED_TRACE(control);
    EmptyTheClipboard();
    std::vector<std::wstring> items;
    seenMenu = &items;
    SetTimer(nullptr, 0, 10, ChooseFirstMenuItem);
    RECT place{};
    GetWindowRect(Find(control), &place);
    SendMessageW(Find(control), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Find(control)),
                 MAKELPARAM(place.left + 2, place.top + 2));
    Pump();
    EXPECT_EQ(items, std::vector<std::wstring>{W("复制结果\tCtrl+C")});
    EXPECT_EQ(ClipboardText(), kCopiedResults);
  }

  EmptyTheClipboard();
  CtrlCOnButton1();
  EXPECT_EQ(ClipboardText(), kCopiedResults);
  // Without Ctrl the key is no shortcut.
  EmptyTheClipboard();
  Key('C');
  EXPECT_EQ(ClipboardText(), L"");
}

std::wstring AccessibleName(HWND window) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible)))) {
    return L"(none)";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = L"(no name)";
  if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
    result = name;
    SysFreeString(name);
  }
  accessible->Release();
  return result;
}

// Wine has no annotation service: there a screen reader gets the system's own names.
bool SystemHasAnnotations() {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
    return false;
  }
  const MSAAPROPID name = PROPID_ACC_NAME;
  const HRESULT cleared = services->ClearHwndProps(
      GetDesktopWindow(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  services->Release();
  return cleared != E_NOTIMPL;
}

// The texts of the tooltips of the form's tooltip window, or nothing when it has none.
std::vector<std::wstring> ToolTipTexts(HWND form) {
  std::vector<std::wstring> texts;
  auto tip = static_cast<HWND>(GetPropW(form, L"idquery.ToolTip"));
  if (tip == nullptr) return texts;
  const auto count = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    SendMessageW(tip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool));
    texts.push_back(text);
  }
  return texts;
}

// A label cut at the group box's edge shows its whole text in a tooltip; one that fits has
// none. The design place stays.
TEST_F(Win32FormTest, ACutLabelShowsItsWholeTextInATooltip) {
  Query("532530198010241981");
  RECT label{};
  GetWindowRect(Find("Label11"), &label);
  RECT box{};
  GetWindowRect(Find("GroupBox1"), &box);
  ASSERT_GT(label.right, box.right);
  EXPECT_EQ(ToolTipTexts(Window()), std::vector<std::wstring>{Text("Label11")});
  Query("110101199003074514");
  EXPECT_EQ(ToolTipTexts(Window()), std::vector<std::wstring>{});
}

TEST_F(Win32FormTest, ControlsHaveTheirAccessibleNames) {
  // Without a name of its own MSAA names an edit box after the label just before it in the
  // z-order, and a label after its text: the windowed controls come first, so no label's text,
  // such as the empty Label1 under it, names the edit box.
  EXPECT_EQ(GetWindow(Find("Edit1"), GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(Find("Edit1"), GW_HWNDNEXT), Find("Button1"));
  if (!SystemHasAnnotations()) GTEST_SKIP() << "the system has no accessibility annotations";
  EXPECT_EQ(AccessibleName(Find("Edit1")), W("身份证号码"));
  EXPECT_EQ(AccessibleName(Find("Label4")), W("校验情况: 情况"));
}

// Edit1 has no length limit: a paste longer than the system's default limit of 32,767
// characters is kept whole, and a click answers with the results of the query of that text.
// (The Qt window's tests paste a megabyte; wine's edit box takes minutes over that.)
TEST_F(Win32FormTest, KeepsAndQueriesAPasteBeyondTheDefaultLimit) {
  for (const char* piece : {"110101209901010017", "北京市东城区", "a,b\"c\\d\te "}) {
    SCOPED_TRACE(piece);
    std::wstring text;
    while (text.size() < 40'000) text += W(piece);
    const std::string utf8 = idq::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
    PasteOverEdit1(text);
    ASSERT_EQ(Text("Edit1").size(), text.size());

    Click("Button1");
    const idq::TQueryResult expected =
        idq::QueryIdNumber(idq::Utf8ToGbk(utf8), idq::BuiltInDivisionTable());
    EXPECT_TRUE(Text("Edit1") == text);
    EXPECT_EQ(Text("Label3"), L"");
    EXPECT_EQ(Text("Label4"), GbkW(expected.CheckText));
    EXPECT_EQ(Text("Label9"), GbkW(expected.BirthDateText));
    EXPECT_EQ(Text("Label10"), GbkW(expected.SexText));
    EXPECT_EQ(Text("Label2"), GbkW(expected.ProvinceText));
    EXPECT_EQ(Text("Label11"), GbkW(expected.LocalityText));
  }
}

}  // namespace

#include <widgets/Forms.h>
#include <widgets/StdCtrls.h>
#include <widgets/detail/Dispatch.h>
#include <widgets/detail/MemoView.h>

#include <algorithm>

#include "ChildWindows.h"
#include "Conversions.h"
#include "Native.h"

namespace idq {

namespace {

std::unique_ptr<TControl::Native> NewLabel(const TWinControl& parent) {
  // No prefix: result texts are cut from what the user typed, so "&" is a character, not a
  // keyboard shortcut; no word wrap: a long text runs on and is cut at the parent's edge. It
  // takes the mouse (SS_NOTIFY), for the tooltip of a cut text.
  auto native = backend::NewChild(parent, WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY);
  native->paintsFormColor = true;
  return native;
}

// Ctrl and a letter on a focused button fire the form's menu item for them.
LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_KEYDOWN && wParam >= 'A' && wParam <= 'Z' && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0) {
    if (auto* form = dynamic_cast<TForm*>(backend::ControlOf(GetAncestor(button, GA_ROOT)))) {
      if (TMenuItem* item = form->PopupMenu().ItemForCtrlKey(static_cast<char>(wParam))) {
        backend::Dispatch(item->OnClick, item);
        return 0;
      }
    }
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(button, ButtonProcedure, 0);
  return DefSubclassProc(button, message, wParam, lParam);
}

std::unique_ptr<TControl::Native> NewButton(const TWinControl& parent) {
  auto native = backend::NewChild(parent, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP);
  native->paintsFormColor = true;
  SetWindowSubclass(native->window, ButtonProcedure, 0, 0);
  return native;
}

// A group box passes its children's notifications and colour queries on to the form, as the
// form's own controls send them, and fills its inside with the form's colour, which the form
// (clipping its children) leaves to it.
LRESULT CALLBACK GroupBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  switch (message) {
    case WM_ERASEBKGND:
      if (const TControl* form = backend::ControlOf(GetAncestor(box, GA_ROOT))) {
        RECT inside{};
        GetClientRect(box, &inside);
        FillRect(reinterpret_cast<HDC>(wParam), &inside, form->Handle().background);
        return 1;
      }
      break;
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetParent(box), message, wParam, lParam);
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, GroupBoxProcedure, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

// The dialog keys descend into the controls of a group box only with WS_EX_CONTROLPARENT.
std::unique_ptr<TControl::Native> NewGroupBox(const TWinControl& parent) {
  auto native = backend::NewChild(parent, WC_BUTTONW, BS_GROUPBOX, WS_EX_CONTROLPARENT);
  native->paintsFormColor = true;
  SetWindowSubclass(native->window, GroupBoxProcedure, 0, 0);
  return native;
}

// No length limit: 0 lifts the system's default of 32,767 characters.
std::unique_ptr<TControl::Native> WithoutLengthLimit(std::unique_ptr<TControl::Native> native) {
  SendMessageW(native->window, EM_SETLIMITTEXT, 0, 0);
  return native;
}

// Shows the whole text of a label cut at its parent's edge in the form's tooltip, made when
// first needed; a label that fits has no tooltip.
void ShowWholeTextWhenCut(HWND label, const std::wstring& text) {
  HWND parent = GetParent(label);
  RECT bounds{};
  GetWindowRect(label, &bounds);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
  RECT client{};
  GetClientRect(parent, &client);
  const bool cut = bounds.right > client.right;
  HWND form = GetAncestor(label, GA_ROOT);
  auto tip = static_cast<HWND>(GetPropW(form, backend::kToolTipProperty));
  if (tip == nullptr) {
    if (!cut) return;
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, GetModuleHandleW(nullptr),
                          nullptr);
    if (tip == nullptr) return;
    SetPropW(form, backend::kToolTipProperty, tip);
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(label);
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!cut) return;
  std::wstring shown = text;
  tool.lpszText = shown.data();
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

TLabel::TLabel(TWinControl& parent) : TControl(NewLabel(parent)) {
  Handle().refresh = [this] { AdjustBounds(); };
  AdjustBounds();
}

void TLabel::SetCaption(std::string_view gbkCaption) {
  SetWindowTextW(Handle().window, backend::FromGbk(gbkCaption).c_str());
  AdjustBounds();
}

std::string TLabel::Caption() const { return backend::ToGbk(backend::WindowText(Handle().window)); }

void TLabel::SetFont(const TFont& font) { TControl::SetFont(font); }

void TLabel::SetFontColor(TColor color) {
  Handle().fontColor = color;
  InvalidateRect(Handle().window, nullptr, TRUE);
}

void TLabel::AdjustBounds() {
  std::wstring text = backend::WindowText(Handle().window);
  if (text.empty()) text = L" ";
  HDC dc = GetDC(Handle().window);
  HGDIOBJ previous =
      SelectObject(dc, Handle().font != nullptr ? Handle().font : GetStockObject(DEFAULT_GUI_FONT));
  // Measured with the flags the static control draws with.
  RECT extent{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(Handle().window, dc);
  SetWindowPos(Handle().window, nullptr, 0, 0, extent.right - extent.left,
               extent.bottom - extent.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(Handle().window, nullptr, TRUE);
  ShowWholeTextWhenCut(Handle().window, backend::WindowText(Handle().window));
}

TEdit::TEdit(TWinControl& parent)
    : TWinControl(WithoutLengthLimit(
          backend::NewChild(parent, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE))) {}

void TEdit::SetText(std::string_view gbkText) {
  SetWindowTextW(Handle().window, backend::FromGbk(gbkText).c_str());
}

std::string TEdit::Text() const { return backend::ToGbk(backend::WindowText(Handle().window)); }

TButton::TButton(TWinControl& parent) : TWinControl(NewButton(parent)) {}

void TButton::SetCaption(std::string_view gbkCaption) {
  SetWindowTextW(Handle().window, backend::FromGbk(gbkCaption).c_str());
}

TGroupBox::TGroupBox(TWinControl& parent) : TWinControl(NewGroupBox(parent)) {}

void TGroupBox::SetCaption(std::string_view gbkCaption) {
  SetWindowTextW(Handle().window, backend::FromGbk(gbkCaption).c_str());
}

// Chooses the lines the box holds anew when it is enabled, disabled or resized.
LRESULT CALLBACK MemoProcedure(HWND memo, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  const LRESULT result = DefSubclassProc(memo, message, wParam, lParam);
  if (message == WM_ENABLE || message == WM_SIZE) {
    // As in the form's procedure, no exception may unwind through the system's frames.
    try {
      if (const TControl* control = backend::ControlOf(memo)) control->Handle().refresh();
    } catch (...) {
      backend::ShowCurrentException();
    }
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(memo, MemoProcedure, 0);
  return result;
}

// Word wrap is the default of a multi-line edit box without horizontal scrolling.
TMemo::TMemo(TWinControl& parent)
    : TWinControl(WithoutLengthLimit(backend::NewChild(
          parent, WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE))) {
  Handle().refresh = [this] { ShowLines(); };
  SetWindowSubclass(Handle().window, MemoProcedure, 0, 0);
}

void TMemo::SetScrollBars(bool shown) {
  ShowScrollBar(Handle().window, SB_BOTH, shown ? TRUE : FALSE);
}

void TMemo::ShowLines() {
  // While disabled the box cannot scroll, so it holds only the lines that fit: the system's edit
  // box lays out every line it holds, which costs seconds for the division table's thousands.
  std::size_t shown = lines_.Count();
  if (!Enabled()) {
    RECT client{};
    GetClientRect(Handle().window, &client);
    HDC dc = GetDC(Handle().window);
    HGDIOBJ previous = SelectObject(dc, Handle().font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(Handle().window, dc);
    shown = std::min(shown, backend::LinesThatFit(static_cast<int>(client.bottom),
                                                  static_cast<int>(metrics.tmHeight)));
  }
  // A multi-line edit box ends its lines with CR LF.
  std::string text;
  for (std::size_t line = 0; line < shown; ++line) {
    if (line > 0) text += "\r\n";
    text += lines_[line];
  }
  SetWindowTextW(Handle().window, backend::FromGbk(text).c_str());
}

}  // namespace idq

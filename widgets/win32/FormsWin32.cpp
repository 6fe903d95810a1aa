#include <objbase.h>
#include <platform/CodePage.h>
#include <widgets/Forms.h>
#include <widgets/StdCtrls.h>
#include <widgets/detail/Dispatch.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "ChildWindows.h"
#include "Conversions.h"
#include "Native.h"

namespace idq {

namespace {

constexpr wchar_t kFormClass[] = L"idquery.TForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExtendedStyle = 0;
// The control that had the focus when the form was last deactivated.
constexpr wchar_t kFocusProperty[] = L"idquery.Focus";
// The control whose description holds the last announcement.
constexpr wchar_t kAnnouncedProperty[] = L"idquery.Announced";

HWND mainForm = nullptr;

// The focused control when it is a push button: the dialog keys then treat it as the default
// button, so Enter presses it, and only it.
LRESULT DefaultButtonId() {
  HWND focus = GetFocus();
  if (focus == nullptr || dynamic_cast<TButton*>(backend::ControlOf(focus)) == nullptr) return 0;
  return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
}

// Gives the focus back to the control that had it when the form was last deactivated; on the
// first activation, to the first control of the tab order, with its text selected.
void RestoreFocus(HWND form) {
  auto previous = static_cast<HWND>(GetPropW(form, kFocusProperty));
  if (previous != nullptr && IsWindow(previous) && IsChild(form, previous)) {
    SetFocus(previous);
    return;
  }
  HWND first = GetNextDlgTabItem(form, nullptr, FALSE);
  if (first == nullptr) return;
  if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(first, EM_SETSEL, 0, -1);
  }
  SetFocus(first);
}

// Takes the last announcement back from the control that held it, so that it is not read later
// as that control's own.
void TakeBackAnnouncement(HWND form) {
  auto announced = static_cast<HWND>(RemovePropW(form, kAnnouncedProperty));
  if (announced == nullptr || !IsWindow(announced)) return;
  if (TControl* control = backend::ControlOf(announced)) control->SetAccessibleDescription({});
}

// The form's menu at a point on the screen; from the keyboard (-1, -1), below the control.
void PopUp(HWND form, HWND control, LPARAM at) {
  auto* owner = dynamic_cast<TForm*>(backend::ControlOf(form));
  if (owner == nullptr || owner->PopupMenu().Items().empty()) return;
  POINT place{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (place.x == -1 && place.y == -1) {
    RECT bounds{};
    GetWindowRect(control != nullptr ? control : form, &bounds);
    place = {bounds.left, bounds.bottom};
  }
  HMENU menu = CreatePopupMenu();
  const auto& items = owner->PopupMenu().Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::wstring caption = backend::FromGbk(items[i]->Caption);
    if (items[i]->CtrlKey != 0) caption += std::wstring(L"\tCtrl+") + wchar_t(items[i]->CtrlKey);
    AppendMenuW(menu, MF_STRING | (items[i]->Enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                caption.c_str());
  }
  const auto chosen = static_cast<std::size_t>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, place.x, place.y, 0, form, nullptr));
  DestroyMenu(menu);
  if (chosen > 0 && chosen <= items.size() && items[chosen - 1]->Enabled) {
    backend::Dispatch(items[chosen - 1]->OnClick, items[chosen - 1].get());
  }
}

LRESULT HandleFormMessage(HWND form, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Labels and the group box pass a right click on to the form; the edit box has its own menu.
    case WM_CONTEXTMENU:
      PopUp(form, reinterpret_cast<HWND>(wParam), lParam);
      return 0;
    case WM_ERASEBKGND: {
      const TControl* control = backend::ControlOf(form);
      if (control == nullptr) break;
      RECT client{};
      GetClientRect(form, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, control->Handle().background);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return backend::ControlColors(form, message, reinterpret_cast<HDC>(wParam),
                                    reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      // What the box said is no answer for what it holds now.
      if (HIWORD(wParam) == EN_CHANGE) TakeBackAnnouncement(form);
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (auto* button =
                dynamic_cast<TButton*>(backend::ControlOf(reinterpret_cast<HWND>(lParam)))) {
          backend::Dispatch(button->OnClick, button);
          return 0;
        }
      }
      break;
    case WM_GETFONT:
      if (const TControl* control = backend::ControlOf(form)) {
        return reinterpret_cast<LRESULT>(control->Handle().font);
      }
      break;
    case DM_GETDEFID:
      return DefaultButtonId();
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        SetPropW(form, kFocusProperty, GetFocus());
      } else {
        RestoreFocus(form);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(form);
      return 0;
    case WM_DESTROY:
      RemovePropW(form, kFocusProperty);
      RemovePropW(form, kAnnouncedProperty);
      RemovePropW(form, backend::kToolTipProperty);
      if (form == mainForm) {
        mainForm = nullptr;
        PostQuitMessage(0);
      }
      return 0;
    case WM_NCDESTROY:
      if (TControl* control = backend::ControlOf(form)) control->Handle().window = nullptr;
      RemovePropW(form, backend::kControlProperty);
      break;
    default:
      break;
  }
  return DefWindowProcW(form, message, wParam, lParam);
}

LRESULT CALLBACK FormProcedure(HWND form, UINT message, WPARAM wParam, LPARAM lParam) {
  // An exception must not unwind through the system's frames: it is shown here, and the
  // message counts as handled.
  try {
    return HandleFormMessage(form, message, wParam, lParam);
  } catch (...) {
    backend::ShowCurrentException();
  }
  return 0;
}

// Once per process, by the first form or by Initialize.
void RegisterFormClass() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The icon resource is the program's, not this layer's: use it when the program carries one.
  auto icon = static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  auto smallIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hIconSm = smallIcon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kFormClass;
  RegisterClassExW(&windowClass);
}

std::unique_ptr<TControl::Native> NewForm() {
  RegisterFormClass();
  auto native = std::make_unique<TControl::Native>();
  native->window = CreateWindowExW(kFormExtendedStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  if (native->window == nullptr) throw Exception("CreateWindowEx failed");
  native->background = GetSysColorBrush(COLOR_BTNFACE);
  return native;
}

// The program's default title: its file name without the extension.
std::wstring ProgramTitle() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace

TForm::TForm() : TWinControl(NewForm()) {}

TForm::~TForm() {
  if (Handle().window != nullptr) DestroyWindow(Handle().window);
}

void TForm::SetCaption(std::string_view gbkCaption) {
  SetWindowTextW(Handle().window, backend::FromGbk(gbkCaption).c_str());
}

std::string TForm::Caption() const { return backend::ToGbk(backend::WindowText(Handle().window)); }

void TForm::SetClientSize(int width, int height) {
  RECT outer{0, 0, backend::Scale(width), backend::Scale(height)};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExtendedStyle);
  SetWindowPos(Handle().window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetPosition(int left, int top) {
  SetWindowPos(Handle().window, nullptr, backend::Scale(left), backend::Scale(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetColor(TColor color) {
  Native& native = Handle();
  if (native.ownsBackground) DeleteObject(native.background);
  native.color = color;
  native.ownsBackground = !IsSystemColor(color);
  native.background = native.ownsBackground ? CreateSolidBrush(backend::ToColorRef(color))
                                            : GetSysColorBrush(SystemColorIndex(color));
  InvalidateRect(native.window, nullptr, TRUE);
}

void TForm::SetFont(const TFont& font) { TControl::SetFont(font); }

void TForm::Show() {
  ApplyTabOrder();
  ShowWindow(Handle().window, SW_SHOWNORMAL);
  UpdateWindow(Handle().window);
}

struct TApplication::Platform {};

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (platform_) return;
  // The accessibility annotations are COM objects of this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterFormClass();
  platform_ = std::make_unique<Platform>();
}

void TApplication::Run() {
  if (!forms_.empty()) {
    mainForm = forms_.front()->Handle().window;
    forms_.front()->Show();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // The dialog keys: Tab and the arrows between controls, Space and Enter on a button.
      if (mainForm != nullptr && IsDialogMessageW(mainForm, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  forms_.clear();
  platform_.reset();
}

void TApplication::ShowException(const Exception& exception) {
  HWND owner = GetActiveWindow();
  MessageBoxW(owner, backend::FromGbk(exception.Message()).c_str(), ProgramTitle().c_str(),
              MB_OK | MB_ICONERROR | (owner == nullptr ? MB_TASKMODAL : 0));
}

// A screen reader on Windows says a new description of the object with the focus.
void TForm::Announce(std::string_view gbkText) {
  HWND form = Handle().window;
  TakeBackAnnouncement(form);
  HWND focus = GetFocus();
  TControl* control =
      focus != nullptr && IsChild(form, focus) ? backend::ControlOf(focus) : nullptr;
  if (control == nullptr) return;
  control->SetAccessibleDescription(gbkText);
  SetPropW(form, kAnnouncedProperty, focus);
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, focus, OBJID_CLIENT, CHILDID_SELF);
}

void TClipboard::SetAsText(std::string_view gbkText) {
  std::wstring text;
  for (wchar_t c : backend::FromGbk(gbkText)) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  // Another program may hold the clipboard for a moment.
  bool opened = false;
  for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
    opened = OpenClipboard(GetActiveWindow()) != FALSE;
    if (!opened) Sleep(20);
  }
  if (!opened) throw Exception(Utf8ToGbk("剪贴板正被另一程序占用"));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (memory != nullptr) {
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  }
  CloseClipboard();
  if (memory == nullptr) throw Exception(Utf8ToGbk("内存不足"));
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

TApplication* const Application = new TApplication;

}  // namespace idq

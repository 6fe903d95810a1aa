#include <oleacc.h>
#include <widgets/Controls.h>

#include "ChildWindows.h"
#include "Conversions.h"
#include "Native.h"

namespace idq {

TControl::Native::~Native() {
  if (ownsFont) DeleteObject(font);
  if (ownsBackground) DeleteObject(background);
}

TControl::TControl(std::unique_ptr<Native>&& handle) : handle_(std::move(handle)) {
  SetPropW(handle_->window, backend::kControlProperty, this);
}

// A child window goes with its parent, which destroys it with itself.
TControl::~TControl() = default;

void TControl::SetName(std::string_view name) {
  const std::wstring wide(name.begin(), name.end());
  SetPropW(handle_->window, backend::kNameProperty,
           reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(AddAtomW(wide.c_str()))));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(handle_->window, nullptr, backend::Scale(left), backend::Scale(top),
               backend::Scale(width), backend::Scale(height),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

namespace {

// The window's place relative to its parent's client area.
RECT PlaceInParent(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

}  // namespace

int TControl::Left() const { return backend::Unscale(PlaceInParent(handle_->window).left); }
int TControl::Top() const { return backend::Unscale(PlaceInParent(handle_->window).top); }
int TControl::Width() const {
  const RECT place = PlaceInParent(handle_->window);
  return backend::Unscale(place.right - place.left);
}
int TControl::Height() const {
  const RECT place = PlaceInParent(handle_->window);
  return backend::Unscale(place.bottom - place.top);
}

void TControl::SetFont(const TFont& font) {
  HFONT previous = handle_->ownsFont ? handle_->font : nullptr;
  handle_->fontColor = font.Color;
  handle_->ownsFont = true;
  backend::ApplyFont(*this, backend::CreateDesignFont(font));
  if (previous != nullptr) DeleteObject(previous);
}

void TControl::SetEnabled(bool enabled) { EnableWindow(handle_->window, enabled ? TRUE : FALSE); }
bool TControl::Enabled() const { return IsWindowEnabled(handle_->window) != FALSE; }

namespace {

// A text that the system's accessibility layer hands screen readers in place of its own, through
// its annotation service where the system has one; an empty text takes the annotation back.
void Annotate(HWND window, const MSAAPROPID& property, std::string_view gbkText) {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
    return;
  }
  const std::wstring text = backend::FromGbk(gbkText);
  if (text.empty()) {
    services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
  } else {
    services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property,
                             text.c_str());
  }
  services->Release();
}

}  // namespace

void TControl::SetAccessibleName(std::string_view gbkName) {
  Annotate(handle_->window, PROPID_ACC_NAME, gbkName);
}

void TControl::SetAccessibleDescription(std::string_view gbkDescription) {
  Annotate(handle_->window, PROPID_ACC_DESCRIPTION, gbkDescription);
}

void TWinControl::ApplyTabOrder() {
  const std::vector<TWinControl*> ordered = WindowedChildrenInTabOrder();
  // The dialog keys follow the windows' z-order: the windowed controls go on top in their tab
  // order, the labels below them, as a form designer paints them beneath.
  HWND previous = HWND_TOP;
  for (TWinControl* windowed : ordered) {
    SetWindowPos(windowed->Handle().window, previous, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = windowed->Handle().window;
  }
  for (TWinControl* windowed : ordered) windowed->ApplyTabOrder();
}

}  // namespace idq

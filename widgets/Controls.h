#pragma once

// The window-component layer: small classes with the names of a classic form designer, each a
// thin face over one control of the platform's toolkit. Texts cross this layer as GBK. The build
// picks one backend folder (qt/, win32/); only its files see the toolkit.

#include <platform/Graphics.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace idq {

// The base class of the exceptions the window shows; the message is GBK.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// System colours: a high byte of 0xFF marks an index into the platform's palette, resolved
// whenever the colour is applied.
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clWindowText = 0xFF000008;
constexpr bool IsSystemColor(TColor color) { return (color >> 24) == 0xFF; }
// A system colour's index, as the Win32 API counts them (GetSysColor).
constexpr int SystemColorIndex(TColor color) { return static_cast<int>(color & 0xFF); }

// A font as a form designer stores it; a negative Height is the character height in pixels
// (without internal leading), a positive one the cell height.
struct TFont {
  std::string Name;  // GBK; a backend draws a design name the system lacks in faces it has
  int Height = -11;
  bool Bold = false;
  TColor Color = clWindowText;
};

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler bound to an object's member function, called with the control that fired it.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  template <class TReceiver>
  TNotifyEvent(TReceiver* receiver, void (TReceiver::*handler)(TObject* Sender))
      : call_([receiver, handler](TObject* sender) { (receiver->*handler)(sender); }) {}
  template <class TCallable>
  explicit TNotifyEvent(TCallable call) : call_(std::move(call)) {}

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(TObject* sender) const { call_(sender); }

 private:
  std::function<void(TObject*)> call_;
};

class TWinControl;

// A control placed on a parent, which owns it. Every control is anchored to the parent's top-left
// corner: resizing the parent neither moves nor stretches it.
class TControl : public TObject {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  ~TControl() override;

  // The control's name, which tests and tools find it by.
  void SetName(std::string_view name);
  // Left, top, width and height in pixels, relative to the parent's client area.
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Gives the control a font of its own: it no longer follows its parent's font.
  virtual void SetFont(const TFont& font);
  void SetEnabled(bool enabled);
  bool Enabled() const;
  // What a screen reader says for the control in place of what the platform would make up, and
  // its longer description; empty texts leave the platform's own.
  void SetAccessibleName(std::string_view gbkName);
  void SetAccessibleDescription(std::string_view gbkDescription);

  // The toolkit's object behind the control; each backend defines it in its Native.h, for
  // its own files and its tests.
  struct Native;
  Native& Handle() const { return *handle_; }

 protected:
  // `handle` is already a child of the parent's native control (or a window, for a form).
  explicit TControl(std::unique_ptr<Native>&& handle);

 private:
  std::unique_ptr<Native> handle_;
};

// A control that can hold other controls and take part in the tab order.
class TWinControl : public TControl {
 public:
  // Creates a control on this one; this control owns it.
  template <class TControlClass>
  TControlClass* Create() {
    auto control = std::make_unique<TControlClass>(*this);
    TControlClass* created = control.get();
    children_.push_back(std::move(control));
    return created;
  }

  // Place in the tab order among the controls of the same parent, from 0.
  void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }
  int TabOrder() const { return tabOrder_; }

 protected:
  explicit TWinControl(std::unique_ptr<Native>&& handle) : TControl(std::move(handle)) {}
  // Chains the focus order of the windowed children by their tab order, then theirs.
  void ApplyTabOrder();
  std::vector<TWinControl*> WindowedChildrenInTabOrder() const;

 private:
  std::vector<std::unique_ptr<TControl>> children_;
  int tabOrder_ = -1;
};

}  // namespace idq

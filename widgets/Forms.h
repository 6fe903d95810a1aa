#pragma once

// The form and the application object.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"
#include "Menus.h"

namespace idq {

// A top-level window with a sizeable frame, system menu, minimise and maximise buttons.
class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  void SetCaption(std::string_view gbkCaption);
  std::string Caption() const;
  // Size of the client area in pixels.
  void SetClientSize(int width, int height);
  // Place of the outer top-left corner on the screen.
  void SetPosition(int left, int top);
  void SetColor(TColor color);
  // The font of every control that has none of its own.
  void SetFont(const TFont& font) override;
  void Show();

  // The menu of every control on the form that has none of its own (the edit box has); it pops
  // up where it is asked for.
  TPopupMenu& PopupMenu() { return popupMenu_; }

  // Has a screen reader say `gbkText` now, as what the user's last action gave, the focus left
  // where it is; it is said once, and never later as the focused control's own text.
  void Announce(std::string_view gbkText);

 private:
  TPopupMenu popupMenu_;
};

// The one application object: it owns the forms, runs the message loop and shows exceptions that
// escape an event handler in the standard exception box.
class TApplication {
 public:
  TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Starts the platform; the program's own arguments are not handed to it. Where the toolkit
  // does not know the design font names "宋体" and "MS Sans Serif" (Qt), also maps them to
  // installed fonts that hold every Chinese glyph; Windows maps them itself.
  void Initialize();
  // Creates a form owned by the application and stores it in `reference`; the first one created
  // becomes the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    auto form = std::make_unique<TFormClass>();
    reference = form.get();
    forms_.push_back(std::move(form));
  }
  // Shows the main form and dispatches messages until it is closed; then destroys the forms and
  // shuts the platform down, while the toolkit's own statics still live.
  void Run();
  // The standard exception box: the message and an OK button. Where the toolkit cannot show
  // a box before Initialize (Qt), the message goes to standard error instead.
  void ShowException(const Exception& exception);

 private:
  // The toolkit's application object, defined by the backend; empty until Initialize.
  struct Platform;
  std::unique_ptr<Platform> platform_;
  std::vector<std::unique_ptr<TForm>> forms_;
};

// Never destroyed: Run shuts the platform down, and a static destructor would run too late.
extern TApplication* const Application;

}  // namespace idq

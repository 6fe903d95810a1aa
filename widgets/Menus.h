#pragma once

// Context menus and the clipboard.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"

namespace idq {

class TMenuItem : public TObject {
 public:
  explicit TMenuItem(std::string_view gbkCaption) : Caption(gbkCaption) {}

  std::string Caption;  // GBK
  // Ctrl and this capital letter fire the item from the keyboard too, wherever the focused
  // control has no use of its own for the keys (a push button, not an edit box); 0 for none.
  char CtrlKey = 0;
  // A disabled item shows greyed, and neither it nor its key fires OnClick.
  bool Enabled = true;
  TNotifyEvent OnClick;
};

// A menu that pops up on a right click or the menu key; with no items it does not show.
class TPopupMenu : public TObject {
 public:
  TMenuItem* Add(std::string_view gbkCaption) {
    items_.push_back(std::make_unique<TMenuItem>(gbkCaption));
    return items_.back().get();
  }
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
  // The enabled item that Ctrl and `key` fire, or nullptr.
  TMenuItem* ItemForCtrlKey(char key) const {
    for (const auto& item : items_) {
      if (item->CtrlKey != 0 && item->CtrlKey == key && item->Enabled) return item.get();
    }
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

// The system's clipboard.
class TClipboard {
 public:
  // Puts a text on the clipboard, its lines ended as the system ends them; `gbkText` ends its
  // lines with '\n'.
  void SetAsText(std::string_view gbkText);
};

TClipboard* Clipboard();

}  // namespace idq

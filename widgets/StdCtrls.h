#pragma once

// The standard controls: label, edit box, push button, group box and multi-line box.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"

namespace idq {

// A text that sizes itself to its caption (an empty caption measures as one blank), left-aligned,
// without wrapping, painting its background in the parent's colour.
class TLabel : public TControl {
 public:
  explicit TLabel(TWinControl& parent);

  void SetCaption(std::string_view gbkCaption);
  std::string Caption() const;
  void SetFont(const TFont& font) override;
  void SetFontColor(TColor color);

 private:
  void AdjustBounds();
};

// A single-line edit box without length limit; it selects its whole text when it receives the
// focus other than by the mouse.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TWinControl& parent);

  void SetText(std::string_view gbkText);
  // The text in GBK; a typed character that GBK cannot hold becomes "?".
  std::string Text() const;
};

// A push button that is neither default nor cancel button: a click, or Space or Enter while it
// has the focus, fires OnClick.
class TButton : public TWinControl {
 public:
  explicit TButton(TWinControl& parent);

  void SetCaption(std::string_view gbkCaption);

  TNotifyEvent OnClick;
};

// A framed box with a caption; the controls on it are placed relative to its top-left corner.
class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TWinControl& parent);

  void SetCaption(std::string_view gbkCaption);
};

class TMemo;

// The lines of a multi-line box, kept as the GBK strings they were given, so reading a line
// never goes through the display.
class TStrings {
 public:
  std::size_t Count() const { return lineEnds_.size(); }
  // Line `index`, counted from 0; `index` must be below Count().
  std::string_view operator[](std::size_t index) const;
  // Every line followed by '\n'.
  std::string_view Text() const { return text_; }
  // The offset in Text() of each line's '\n'.
  std::span<const std::size_t> LineEnds() const { return lineEnds_; }
  // Replaces every line: `gbkText` is split at '\n', and a final '\n' ends the last line rather
  // than starting an empty one.
  void SetText(std::string_view gbkText);

 private:
  friend class TMemo;
  explicit TStrings(TMemo& memo) : memo_(memo) {}

  TMemo& memo_;
  std::string text_;
  std::vector<std::size_t> lineEnds_;  // offset of each line's '\n' in text_
};

// A multi-line edit box with the platform's word wrap; a disabled one cannot be focused,
// selected, scrolled or edited. Its view shows whole lines only: a line that would be cut at the
// bottom edge is not drawn.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TWinControl& parent);

  TStrings& Lines() { return lines_; }
  const TStrings& Lines() const { return lines_; }
  void SetScrollBars(bool shown);

 private:
  friend class TStrings;
  void ShowLines();

  TStrings lines_{*this};
};

}  // namespace idq

#pragma once

// The Qt widgets behind the controls, where they differ from Qt's own, and the application that
// shows what escapes an event handler. Private to the Qt backend.

#include <widgets/Controls.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>
#include <string_view>

namespace idq::backend {

// Catches what escapes any other event handler, for the same box.
class ApplicationFace : public QApplication {
 public:
  ApplicationFace(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// While it lives, it ends the process with one line on standard error and status 1 when Qt
// cannot open the display of the window system it would use, X: Qt's platform plugin would abort
// the process instead. It watches what Qt says, so that it costs nothing when the display opens.
class TDisplayWatch {
 public:
  explicit TDisplayWatch(const char* programName);
  ~TDisplayWatch();
  TDisplayWatch(const TDisplayWatch&) = delete;
  TDisplayWatch& operator=(const TDisplayWatch&) = delete;

 private:
  bool watching_ = false;
};

// Draws the group box as the platform it imitates does: an etched frame whose top line runs
// through the middle of the caption, the caption inset from the left on the box's own colour;
// inside, nothing but the parent's colour, which the labels in the box paint too.
class GroupBoxFace : public QGroupBox {
 public:
  explicit GroupBoxFace(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A label's text, drawn as QLabel draws plain text, but raised by as many pixels as the label
// cuts off above its font's glyphs.
class LabelFace : public QLabel {
 public:
  explicit LabelFace(QWidget* parent) : QLabel(parent) {}
  void SetRise(int pixels);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int rise_ = 0;
};

// Selects the whole text on a focus that did not come from the mouse; the window's first
// activation counts, later re-activations leave the selection alone. Like the system's
// single-line edit box on Windows, it takes a pasted or dropped text up to its first line break:
// a spreadsheet's cell comes with one.
class EditFace : public QLineEdit {
 public:
  explicit EditFace(QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void PasteFirstLine(QClipboard::Mode mode);

  bool hadFocus_ = false;
};

// Trims its view to whole lines, so that no line shows only in part at the bottom edge. While
// disabled it cannot scroll, so its document holds only the lines that fit: Qt's text document
// costs milliseconds per thousand lines, and the division table has thousands.
class MemoFace : public QPlainTextEdit {
 public:
  explicit MemoFace(QWidget* parent);

  // `gbkText`: every line followed by '\n'; it must stay valid until the next call.
  void ShowLines(std::string_view gbkText);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitWholeLines();
  void FillDocument();

  std::string_view gbkText_;
  std::optional<std::size_t> linesShown_;  // lines in the document; all of them when enabled
};

}  // namespace idq::backend

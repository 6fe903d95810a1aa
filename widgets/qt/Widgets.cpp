/*
 * Adjusts a few Qt widgets by overriding their paint and event handlers, leaving the remaining
 * behaviour to the base classes. In the edit box, text that arrives by paste, middle click, menu
 * or drop is cut by FirstLine before it is inserted. The memo keeps only a view of the caller's
 * text; a new text, a resize, or a font or enabled change leads to FillDocument, which rebuilds
 * the document only when the number of lines to show has changed.
 */
#include "Widgets.h"

#include <widgets/detail/Dispatch.h>
#include <widgets/detail/MemoView.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <limits>

#include "Conversions.h"

namespace idq::backend {

bool ApplicationFace::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // An exception must not unwind through Qt's event loop; it stops here, and the event counts as
    // handled.
    ShowCurrentException();
  }
  return true;
}

void GroupBoxFace::paintEvent(QPaintEvent*) {
  constexpr int kCaptionInset = 8;
  constexpr int kCaptionPadding = 2;
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // drawRect covers one pixel more than the width and height it is given. In a 100 by 60 box with
  // a 16-pixel font, the dark line spans 0 to 98 across and 8 to 58 down; the light one, shifted
  // by one pixel, ends exactly on the last pixel, 99 and 59.
  const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.adjusted(1, 1, 0, 0));
  if (title().isEmpty()) return;
  const QRect caption(kCaptionInset, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                      metrics.height());
  // Erases the frame behind the caption, so it must come after both rectangles and before the
  // text.
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

void LabelFace::SetRise(int pixels) {
  if (rise_ == pixels) return;
  rise_ = pixels;
  update();
}

void LabelFace::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect().adjusted(0, -rise_, 0, 0), int(alignment()),
                        palette(), isEnabled(), text(), foregroundRole());
}

EditFace::EditFace(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
}

void EditFace::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  const bool byMouse = reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason;
  // The flag is set only after this test, so the first activation still selects the text.
  const bool reactivated = reason == Qt::ActiveWindowFocusReason && hadFocus_;
  if (!byMouse && !reactivated) selectAll();
  hadFocus_ = true;
}

namespace {

QString FirstLine(const QString& text) {
  // With "12\r\n34" the search stops at '\r' and leaves "12"; without a break it reaches the end
  // and the whole text stays.
  const auto lineBreak =
      std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
  return text.left(lineBreak - text.begin());
}

}  // namespace

void EditFace::PasteFirstLine(QClipboard::Mode mode) {
  // insert() would change a read-only box too.
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  // As QLineEdit's own paste: an empty clipboard still deletes the selection.
  if (!pasted.isEmpty() || hasSelectedText()) insert(FirstLine(pasted));
}

void EditFace::keyPressEvent(QKeyEvent* event) {
  // QLineEdit's paste() is not virtual, so the key has to be caught before the base class sees it.
  if (event->matches(QKeySequence::Paste)) {
    PasteFirstLine(QClipboard::Clipboard);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void EditFace::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    // Without a selection, the text goes in at the cursor and replaces nothing, and an empty
    // clipboard changes nothing.
    deselect();
    PasteFirstLine(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void EditFace::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // popup() returns at once, so the menu must outlive this call and delete itself.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu's paste item is the one that calls QLineEdit's own paste.
  for (QAction* action : menu->actions()) {
    // disconnect() succeeds only where that connection existed, so it both finds the paste item
    // and removes its old slot.
    if (QObject::disconnect(action, SIGNAL(triggered(bool)), this, SLOT(paste()))) {
      QObject::connect(action, &QAction::triggered, this,
                       [this] { PasteFirstLine(QClipboard::Clipboard); });
    }
  }
  menu->popup(event->globalPos());
}

void EditFace::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData firstLine;
  firstLine.setText(FirstLine(event->mimeData()->text()));
  QDropEvent cut(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                 event->modifiers(), event->type());
  cut.setDropAction(event->proposedAction());
  QLineEdit::dropEvent(&cut);
  // The drag source learns the outcome from the original event, not from the copy.
  event->setDropAction(cut.dropAction());
  event->setAccepted(cut.isAccepted());
}

MemoFace::MemoFace(QWidget* parent) : QPlainTextEdit(parent) {
  document()->setDocumentMargin(1);
  // The strip below the trimmed view takes the box's colour, not the window's.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void MemoFace::ShowLines(std::string_view gbkText) {
  gbkText_ = gbkText;
  // Forces a rebuild: a new text with as many lines as the old one would otherwise look unchanged.
  linesShown_.reset();
  FillDocument();
}

void MemoFace::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  FitWholeLines();
  FillDocument();
}

void MemoFace::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitWholeLines();
  if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) {
    FillDocument();
  }
}

void MemoFace::FillDocument() {
  const std::size_t allLines =
      static_cast<std::size_t>(std::count(gbkText_.begin(), gbkText_.end(), '\n'));
  const std::size_t wanted =
      isEnabled() ? allLines : std::min(allLines, LinesThatFit(height(), fontMetrics().height()));
  if (linesShown_ == wanted) return;
  std::size_t end = 0;
  // For "a\nb\nc\n" and two wanted lines, end goes from 0 to 2 to 4, and the text shown is "a\nb".
  // As wanted never exceeds the count of '\n', find() always succeeds.
  for (std::size_t line = 0; line < wanted; ++line) end = gbkText_.find('\n', end) + 1;
  // The last line's '\n' would add an empty line of its own.
  setPlainText(FromGbk(gbkText_.substr(0, end == 0 ? 0 : end - 1)));
  linesShown_ = wanted;
}

void MemoFace::FitWholeLines() {
  const int lineHeight = std::max(1, fontMetrics().height());
  const int margin = static_cast<int>(document()->documentMargin());
  const int available = contentsRect().height() - margin;
  // With 102 pixels available and 16-pixel lines, 6 lines fit and 6 pixels are trimmed; a view
  // lower than one line is not trimmed.
  const int wholeLines = std::max(1, available / lineHeight);
  const int trimmed = std::max(0, available - wholeLines * lineHeight);
  if (viewportMargins().bottom() != trimmed) setViewportMargins(0, 0, 0, trimmed);
}

}  // namespace idq::backend

/*
 * Puts labels, edit boxes, buttons, group boxes and memos on Qt widgets, which hold their captions
 * and state. Text is GBK on the program's side and is converted on its way into a widget and back.
 * The casts of Handle() rely on the widget type that the control's constructor made. A memo's text
 * stays in its TStrings, which indexes the lines and then has the memo hand the text to its
 * MemoFace.
 */
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "Faces.h"

namespace idq {

namespace {

QLabel* NewLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Result texts are cut from what the user typed: never read them as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(false);
  label->setAutoFillBackground(true);
  return label;
}

QPushButton* NewButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setDefault(false);
  // Outside a dialog this only lets Enter press the button while it has the focus.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TLabel::TLabel(TWinControl& parent) : TControl(NewLabel(parent.Handle())) { AdjustBounds(); }

void TLabel::SetCaption(std::string_view gbkCaption) {
  static_cast<QLabel*>(Handle())->setText(faces::FromGbk(gbkCaption));
  AdjustBounds();
}

std::string TLabel::Caption() const {
  return faces::ToGbk(static_cast<const QLabel*>(Handle())->text());
}

void TLabel::SetFont(const TFont& font) {
  TControl::SetFont(font);
  AdjustBounds();
}

void TLabel::SetFontColor(TColor color) {
  QPalette palette = Handle()->palette();
  palette.setColor(QPalette::WindowText, faces::ToQColor(color));
  Handle()->setPalette(palette);
}

// Caption and font changes must both end here, since nothing else fits the widget to its text. An
// empty caption is measured as one space, so the label keeps some width.
void TLabel::AdjustBounds() {
  const QString text = static_cast<const QLabel*>(Handle())->text();
  const QFontMetrics metrics(Handle()->font());
  Handle()->resize(metrics.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text),
                   metrics.height());
}

TEdit::TEdit(TWinControl& parent) : TWinControl(new faces::EditFace(parent.Handle())) {}

void TEdit::SetText(std::string_view gbkText) {
  static_cast<QLineEdit*>(Handle())->setText(faces::FromGbk(gbkText));
}

std::string TEdit::Text() const {
  return faces::ToGbk(static_cast<const QLineEdit*>(Handle())->text());
}

TButton::TButton(TWinControl& parent) : TWinControl(NewButton(parent.Handle())) {
  // OnClick is read at each click, so a handler can be set later. The lambda keeps this, so the
  // control must not move while its widget can emit clicks.
  QObject::connect(static_cast<QPushButton*>(Handle()), &QPushButton::clicked,
                   [this] { faces::Dispatch(OnClick, this); });
}

void TButton::SetCaption(std::string_view gbkCaption) {
  static_cast<QPushButton*>(Handle())->setText(faces::FromGbk(gbkCaption));
}

TGroupBox::TGroupBox(TWinControl& parent) : TWinControl(new QGroupBox(parent.Handle())) {}

void TGroupBox::SetCaption(std::string_view gbkCaption) {
  static_cast<QGroupBox*>(Handle())->setTitle(faces::FromGbk(gbkCaption));
}

// For "ab\ncd\n" lineEnds_ is {2, 5}: index 1 starts at 3 and takes 2 bytes, "cd". The index must
// be below the number of lines.
std::string_view TStrings::operator[](std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : lineEnds_[index - 1] + 1;
  return std::string_view(text_).substr(start, lineEnds_[index] - start);
}

void TStrings::SetText(std::string_view gbkText) {
  text_.assign(gbkText);
  // Gives the last line an end to index too; empty text stays without lines.
  if (!text_.empty() && text_.back() != '\n') text_.push_back('\n');
  lineEnds_.clear();
  for (std::size_t end = text_.find('\n'); end != std::string::npos;
       end = text_.find('\n', end + 1)) {
    lineEnds_.push_back(end);
  }
  // The face keeps only a view, which the assignment above may have left dangling, so it needs the
  // new text at once.
  memo_.ShowLines();
}

TMemo::TMemo(TWinControl& parent) : TWinControl(new faces::MemoFace(parent.Handle())) {}

void TMemo::SetScrollBars(bool shown) {
  auto* memo = static_cast<QPlainTextEdit*>(Handle());
  const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  memo->setHorizontalScrollBarPolicy(policy);
  memo->setVerticalScrollBarPolicy(policy);
}

void TMemo::ShowLines() { static_cast<faces::MemoFace*>(Handle())->ShowLines(lines_.Text()); }

}  // namespace idq

#include <widgets/StdCtrls.h>
#include <widgets/detail/Dispatch.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "Conversions.h"
#include "Native.h"
#include "Widgets.h"

namespace idq {

namespace {

QLabel* NewLabel(QWidget* parent) {
  auto* label = new backend::LabelFace(parent);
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

TLabel::TLabel(TWinControl& parent) : TControl(backend::Wrap(NewLabel(parent.Handle().widget))) {
  AdjustBounds();
}

void TLabel::SetCaption(std::string_view gbkCaption) {
  static_cast<QLabel*>(Handle().widget)->setText(backend::FromGbk(gbkCaption));
  AdjustBounds();
}

std::string TLabel::Caption() const {
  return backend::ToGbk(static_cast<const QLabel*>(Handle().widget)->text());
}

void TLabel::SetFont(const TFont& font) {
  TControl::SetFont(font);
  AdjustBounds();
}

void TLabel::SetFontColor(TColor color) {
  QPalette palette = Handle().widget->palette();
  palette.setColor(QPalette::WindowText, backend::ToQColor(color));
  Handle().widget->setPalette(palette);
}

void TLabel::AdjustBounds() {
  auto* label = static_cast<backend::LabelFace*>(Handle().widget);
  const QString text = label->text();
  const QFontMetrics metrics(label->font());
  // A CJK font's line can be taller than the design's cell by far more than its glyphs need
  // (Noto CJK: 19 pixels at 13), and would then run over the next label or the group box's
  // frame. The label is only as high as the ink of its font's ideographs, brackets and
  // descenders, or of its own text where that reaches further; its text moves up by what is cut
  // above, so that every label of a font keeps one baseline.
  const QRect ink = metrics.tightBoundingRect(QStringLiteral("国(gy") + text);
  const int cutAbove = std::clamp(metrics.ascent() + ink.top(), 0, metrics.height() - 1);
  const int inkEnd =
      std::clamp(metrics.ascent() + ink.bottom() + 1, cutAbove + 1, metrics.height());
  label->SetRise(cutAbove);
  label->resize(metrics.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text),
                inkEnd - cutAbove);
  // A text cut at the parent's edge shows whole in a tooltip, as plain text on one line.
  const QWidget* parent = label->parentWidget();
  const bool cut = parent != nullptr && label->geometry().right() >= parent->width();
  label->setToolTip(cut ? QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
                              QStringLiteral("</p>")
                        : QString());
}

TEdit::TEdit(TWinControl& parent)
    : TWinControl(backend::Wrap(new backend::EditFace(parent.Handle().widget))) {}

void TEdit::SetText(std::string_view gbkText) {
  static_cast<QLineEdit*>(Handle().widget)->setText(backend::FromGbk(gbkText));
}

std::string TEdit::Text() const {
  return backend::ToGbk(static_cast<const QLineEdit*>(Handle().widget)->text());
}

TButton::TButton(TWinControl& parent)
    : TWinControl(backend::Wrap(NewButton(parent.Handle().widget))) {
  QObject::connect(static_cast<QPushButton*>(Handle().widget), &QPushButton::clicked,
                   [this] { backend::Dispatch(OnClick, this); });
}

void TButton::SetCaption(std::string_view gbkCaption) {
  static_cast<QPushButton*>(Handle().widget)->setText(backend::FromGbk(gbkCaption));
}

TGroupBox::TGroupBox(TWinControl& parent)
    : TWinControl(backend::Wrap(new backend::GroupBoxFace(parent.Handle().widget))) {}

void TGroupBox::SetCaption(std::string_view gbkCaption) {
  static_cast<QGroupBox*>(Handle().widget)->setTitle(backend::FromGbk(gbkCaption));
}

TMemo::TMemo(TWinControl& parent)
    : TWinControl(backend::Wrap(new backend::MemoFace(parent.Handle().widget))) {}

void TMemo::SetScrollBars(bool shown) {
  auto* memo = static_cast<QPlainTextEdit*>(Handle().widget);
  const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  memo->setHorizontalScrollBarPolicy(policy);
  memo->setVerticalScrollBarPolicy(policy);
}

void TMemo::ShowLines() {
  static_cast<backend::MemoFace*>(Handle().widget)->ShowLines(lines_.Text());
}

}  // namespace idq

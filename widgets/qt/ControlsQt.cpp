#include <widgets/Controls.h>

#include <QWidget>

#include "Conversions.h"
#include "Native.h"

namespace idq {

TControl::TControl(std::unique_ptr<Native>&& handle) : handle_(std::move(handle)) {}

// The widget itself belongs to its Qt parent, which deletes it with itself.
TControl::~TControl() = default;

void TControl::SetName(std::string_view name) {
  handle_->widget->setObjectName(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  handle_->widget->setGeometry(left, top, width, height);
}

int TControl::Left() const { return handle_->widget->x(); }
int TControl::Top() const { return handle_->widget->y(); }
int TControl::Width() const { return handle_->widget->width(); }
int TControl::Height() const { return handle_->widget->height(); }

void TControl::SetFont(const TFont& font) {
  handle_->widget->setFont(backend::ToQFont(font));
  QPalette palette = handle_->widget->palette();
  palette.setColor(handle_->widget->foregroundRole(), backend::ToQColor(font.Color));
  handle_->widget->setPalette(palette);
}

void TControl::SetEnabled(bool enabled) { handle_->widget->setEnabled(enabled); }
bool TControl::Enabled() const { return handle_->widget->isEnabled(); }

void TControl::SetAccessibleName(std::string_view gbkName) {
  handle_->widget->setAccessibleName(backend::FromGbk(gbkName));
}

void TControl::SetAccessibleDescription(std::string_view gbkDescription) {
  handle_->widget->setAccessibleDescription(backend::FromGbk(gbkDescription));
}

void TWinControl::ApplyTabOrder() {
  const std::vector<TWinControl*> ordered = WindowedChildrenInTabOrder();
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    QWidget::setTabOrder(ordered[i - 1]->Handle().widget, ordered[i]->Handle().widget);
  }
  for (TWinControl* windowed : ordered) windowed->ApplyTabOrder();
}

}  // namespace idq

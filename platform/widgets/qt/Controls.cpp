/*
 * Passes a control's name, bounds and enabled state straight to the Qt widget, which also holds
 * them. Fonts are converted first, and their colour travels separately through the palette. The
 * tab order is applied from a parent downwards, one group of siblings at a time.
 */
#include "Controls.h"

#include <QWidget>
#include <algorithm>

#include "Faces.h"

namespace idq {

// The widget itself belongs to its Qt parent, which deletes it with itself.
TControl::~TControl() = default;

void TControl::SetName(std::string_view name) {
  handle_->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  handle_->setGeometry(left, top, width, height);
}

int TControl::Left() const { return handle_->x(); }
int TControl::Top() const { return handle_->y(); }
int TControl::Width() const { return handle_->width(); }
int TControl::Height() const { return handle_->height(); }

void TControl::SetFont(const TFont& font) {
  handle_->setFont(faces::ToQFont(font));
  // A QFont has no colour, so the colour goes into a copy of the palette, which takes effect only
  // when set back.
  QPalette palette = handle_->palette();
  palette.setColor(handle_->foregroundRole(), faces::ToQColor(font.Color));
  handle_->setPalette(palette);
}

void TControl::SetEnabled(bool enabled) { handle_->setEnabled(enabled); }
// Also false while an ancestor is disabled, whatever was last set here.
bool TControl::Enabled() const { return handle_->isEnabled(); }

void TWinControl::ApplyTabOrder() {
  std::vector<TWinControl*> ordered;
  for (const auto& child : children_) {
    if (auto* windowed = dynamic_cast<TWinControl*>(child.get())) ordered.push_back(windowed);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    QWidget::setTabOrder(ordered[i - 1]->Handle(), ordered[i]->Handle());
  }
  for (TWinControl* windowed : ordered) windowed->ApplyTabOrder();
}

}  // namespace idq

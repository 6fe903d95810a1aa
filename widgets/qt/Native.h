#pragma once

// What the Qt backend keeps behind a control: its widget. For this backend and its tests.

#include <widgets/Controls.h>

#include <memory>

class QWidget;

struct idq::TControl::Native {
  QWidget* widget;
};

namespace idq::backend {

inline std::unique_ptr<TControl::Native> Wrap(QWidget* widget) {
  return std::make_unique<TControl::Native>(TControl::Native{widget});
}

}  // namespace idq::backend

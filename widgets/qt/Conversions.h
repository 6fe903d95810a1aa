#pragma once

// Conversions between this layer's GBK texts, TColor and TFont and Qt's own types. Private to
// the Qt backend.

#include <widgets/Controls.h>

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

namespace idq::backend {

QString FromGbk(std::string_view gbk);
std::string ToGbk(const QString& text);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);

}  // namespace idq::backend

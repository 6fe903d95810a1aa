#include "Conversions.h"

#include <platform/CodePage.h>

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace idq::backend {

QString FromGbk(std::string_view gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(utf16.data()),
                 static_cast<qsizetype>(utf16.size()));
}

std::string ToGbk(const QString& text) {
  return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
}

QColor ToQColor(TColor color) {
  if (IsSystemColor(color)) {
    return QGuiApplication::palette().color(color == clBtnFace ? QPalette::Button
                                                               : QPalette::WindowText);
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QFont ToQFont(const TFont& font) {
  QFont qfont(FromGbk(font.Name));
  // A negative height counts the character without its internal leading, which is what Qt's
  // pixel size means; a positive one is the whole cell, so it is the line's height instead.
  qfont.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height));
  qfont.setBold(font.Bold);
  return qfont;
}

}  // namespace idq::backend

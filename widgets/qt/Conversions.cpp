#include "Conversions.h"

#include <platform/CodePage.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <initializer_list>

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

namespace {

// Fontconfig knows neither design name. 宋体 is SimSun where it is installed, else the CJK font the
// package depends on first, WenQuanYi Micro Hei, whose strokes keep the result colours at 13
// pixels, else a Song face. The same face draws the Chinese that "MS Sans Serif" cannot, as on a
// Chinese-language system; simplified-Chinese forms come first, so Chinese is never drawn in
// another locale's forms. The installed faces are named directly: each name fontconfig does not
// know would cost a substitution and a sort of every font when a text is first laid out.
struct TDesignFaces {
  QStringList song;
  QStringList sansSerif;
};

const TDesignFaces& DesignFaces() {
  static const TDesignFaces faces = [] {
    // Qt knows every name of a family, in each language: fontconfig lists WenQuanYi Micro Hei
    // as 文泉驿微米黑 in a Chinese locale. A face that only comes as bitmaps would not draw the
    // design's three sizes either.
    const auto firstInstalled = [](std::initializer_list<const char*> names) {
      for (const char* name : names) {
        if (QFontDatabase::isSmoothlyScalable(QLatin1String(name))) return QStringList{name};
      }
      return QStringList{};
    };
    const QStringList chinese =
        firstInstalled({"SimSun", "NSimSun", "WenQuanYi Micro Hei", "AR PL UMing CN",
                        "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei"});
    return TDesignFaces{chinese, firstInstalled({"Microsoft Sans Serif", "DejaVu Sans"}) + chinese};
  }();
  return faces;
}

// The faces that stand in for a design font; a name without any is left to fontconfig.
QStringList Faces(std::string_view gbkName) {
  const QString name = FromGbk(gbkName);
  const QStringList& faces = name == QString::fromUtf8("宋体")        ? DesignFaces().song
                             : name == QLatin1String("MS Sans Serif") ? DesignFaces().sansSerif
                                                                      : QStringList{};
  return faces.isEmpty() ? QStringList{name} : faces;
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont qfont;
  qfont.setFamilies(Faces(font.Name));
  // A negative height counts the character without its internal leading, which is what Qt's
  // pixel size means; a positive one is the whole cell, so it is the line's height instead.
  qfont.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height));
  qfont.setBold(font.Bold);
  return qfont;
}

}  // namespace idq::backend

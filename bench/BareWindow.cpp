// The baseline of the window start-up benchmark: a bare Qt window with one label, started the way
// the program starts its own, and reporting its first paint the same way. With the argument
// "chinese" the label shows the window's Chinese design texts instead of a Latin word, which
// shows what drawing Chinese alone costs.

#include <widgets/qt/FirstPaintReport.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <string_view>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(220, 166);
  const bool chinese = argc > 1 && std::string_view(argv[1]) == "chinese";
  QLabel label(chinese ? QString::fromUtf8("身份证信息查询软件 情况 校验情况: 输入身份证号码 查询 "
                                           "户口所在地: 出生日期: 性别: 日期 城市 省份")
                       : QStringLiteral("Label"),
               &window);
  label.move(4, 8);
  idq::WatchFirstPaint(&window);
  window.show();
  return QApplication::exec();
}

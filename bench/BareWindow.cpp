// The baseline of the window start-up benchmark: a bare Qt window with one label, started the way
// the program starts its own, and reporting its first paint the same way. With the argument
// "chinese" the label shows the window's Chinese design texts instead of a Latin word, which
// shows what drawing Chinese alone costs.

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Milliseconds since the process started, at the kernel's clock-tick resolution; -1 if unknown.
long long MillisecondsSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(statFile)), {});
  // The command name in parentheses may hold spaces; the start time is the 20th field after it.
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  for (int index = 0; index < 19 && fields >> field;) ++index;
  unsigned long long startTicks = 0;
  timespec now{};
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
    return -1;
  }
  const long long startMs =
      static_cast<long long>(startTicks * 1000 / static_cast<unsigned long long>(ticksPerSecond));
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startMs;
}

class FirstPaintReporter : public QObject {
 public:
  FirstPaintReporter(QObject* parent, bool quit) : QObject(parent), quit_(quit) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::cerr << "first-paint-ms " << MillisecondsSinceProcessStart() << std::endl;
      watched->removeEventFilter(this);
      if (quit_) QCoreApplication::quit();
    }
    return false;
  }

 private:
  bool quit_;
};

}  // namespace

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
  if (const char* report = std::getenv("IDQUERY_REPORT_FIRST_PAINT")) {
    window.installEventFilter(new FirstPaintReporter(&window, std::string_view(report) == "quit"));
  }
  window.show();
  return QApplication::exec();
}

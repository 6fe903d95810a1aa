#include "FirstPaintReport.h"

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace idq {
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

// For start-up benchmarks: reports the first paint of the window it watches on standard error
// and, if asked, quits the application there.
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

void WatchFirstPaint(QWidget* form) {
  const char* report = std::getenv("IDQUERY_REPORT_FIRST_PAINT");
  if (report == nullptr) return;
  form->installEventFilter(new FirstPaintReporter(form, std::string_view(report) == "quit"));
}

}  // namespace idq

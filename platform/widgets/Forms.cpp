#include "Forms.h"

#include <time.h>
#include <unistd.h>

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Faces.h"

namespace idq {

namespace {

// The platform gets a fixed command line of its own: the program takes no arguments.
int platformArgc = 1;
char platformArg0[] = "idquery";
char* platformArgv[] = {platformArg0, nullptr};

void SubstituteDesignFonts() {
  // Fontconfig knows neither name; the CJK candidates are listed in simplified-Chinese forms
  // first, so Chinese is never drawn in another locale's glyph forms.
  QFont::insertSubstitutions(QString::fromUtf8("宋体"),
                             {"SimSun", "NSimSun", "Noto Serif CJK SC", "Noto Sans CJK SC",
                              "WenQuanYi Zen Hei", "WenQuanYi Micro Hei"});
  QFont::insertSubstitutions("MS Sans Serif",
                             {"Microsoft Sans Serif", "DejaVu Sans", "Noto Sans CJK SC",
                              "WenQuanYi Micro Hei", "WenQuanYi Zen Hei"});
}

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

// Set IDQUERY_REPORT_FIRST_PAINT to report the main form's first paint; "quit" also ends there.
void WatchFirstPaint(QWidget* form) {
  const char* report = std::getenv("IDQUERY_REPORT_FIRST_PAINT");
  if (report == nullptr) return;
  form->installEventFilter(new FirstPaintReporter(form, std::string_view(report) == "quit"));
}

}  // namespace

TForm::TForm() : TWinControl(new QWidget) {}

TForm::~TForm() { delete Handle(); }

void TForm::SetCaption(std::string_view gbkCaption) {
  Handle()->setWindowTitle(faces::FromGbk(gbkCaption));
}

std::string TForm::Caption() const { return faces::ToGbk(Handle()->windowTitle()); }

void TForm::SetClientSize(int width, int height) { Handle()->resize(width, height); }

void TForm::SetPosition(int left, int top) { Handle()->move(left, top); }

void TForm::SetColor(TColor color) {
  QPalette palette = Handle()->palette();
  palette.setColor(QPalette::Window, faces::ToQColor(color));
  Handle()->setPalette(palette);
}

void TForm::SetFont(const TFont& font) { TControl::SetFont(font); }

void TForm::Show() {
  ApplyTabOrder();
  Handle()->show();
}

void TApplication::Initialize() {
  if (platform_) return;
  SubstituteDesignFonts();
  platform_ = std::make_unique<faces::ApplicationFace>(platformArgc, platformArgv);
  // The icon resource is the program's, not this layer's: use it when the program carries one.
  // Decoded as PNG by the built-in reader: left to guess the format of a path without a suffix,
  // Qt would load and ask every image plugin first, for no gain at start-up.
  QImageReader iconReader(":/MAINICON", "PNG");
  iconReader.setAutoDetectImageFormat(false);
  const QImage icon = iconReader.read();
  if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void TApplication::Run() {
  if (!forms_.empty()) {
    WatchFirstPaint(forms_.front()->Handle());
    forms_.front()->Show();
    QApplication::exec();
  }
  forms_.clear();
  platform_.reset();
}

void TApplication::ShowException(const Exception& exception) {
  if (!platform_) {
    std::cerr << exception.Message() << '\n';
    return;
  }
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  faces::FromGbk(exception.Message()), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

TApplication* const Application = new TApplication;

}  // namespace idq

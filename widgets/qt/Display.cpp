#include <xcb/xcb.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "Widgets.h"

namespace idq::backend {

namespace {

// What Qt says while the application object is made, held back: its lines about a display it
// could not open would stand before the program's own.
struct THeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldMutex;
std::vector<THeldMessage> held;
QtMessageHandler previousHandler = nullptr;
const char* watchingProgram = nullptr;

bool DisplayOpens(const char* display) {
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool opens = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opens;
}

// Qt 6 hands back its own default handler when none was installed before.
void PassOn(QtMsgType type, const char* category, const QString& text) {
  previousHandler(type, QMessageLogContext(nullptr, 0, nullptr, category), text);
}

void ReleaseHeld() {
  for (const THeldMessage& message : held) {
    PassOn(message.type, message.category.c_str(), message.text);
  }
  held.clear();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard lock(heldMutex);
  if (type != QtFatalMsg) {
    held.push_back({type, context.category != nullptr ? context.category : "", text});
    return;
  }
  // Qt ends the process after this message. Without the display that is the program's to say.
  const char* display = std::getenv("DISPLAY");
  if (!DisplayOpens(display)) {
    std::cerr << watchingProgram << ": cannot open the display "
              << (display != nullptr && *display != '\0' ? '"' + std::string(display) + '"'
                                                         : std::string("(DISPLAY is not set)"))
              << '\n';
    std::_Exit(1);
  }
  ReleaseHeld();
  PassOn(type, context.category, text);
}

}  // namespace

// Qt opens X unless another platform is named or a Wayland session is running. It opens the
// one connection itself: a second one of our own would cost a round trip, and on an X server
// with no other client (Xvfb), a wait for the server to reset after the earlier one.
TDisplayWatch::TDisplayWatch(const char* programName) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return;
  if (platform.isEmpty() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) return;
  watchingProgram = programName;
  previousHandler = qInstallMessageHandler(Hold);
  watching_ = true;
}

TDisplayWatch::~TDisplayWatch() {
  if (!watching_) return;
  qInstallMessageHandler(previousHandler);
  const std::lock_guard lock(heldMutex);
  ReleaseHeld();
}

}  // namespace idq::backend

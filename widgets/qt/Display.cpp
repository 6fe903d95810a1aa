#include <xcb/xcb.h>

#include <QByteArray>
#include <cstdlib>
#include <iostream>

#include "Widgets.h"

namespace idq::backend {

// Qt opens X unless another platform is named or a Wayland session is running; asking the X
// server once here costs one connection, and lets the program say what is wrong.
TDisplayCheck::TDisplayCheck(const char* programName) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return;
  if (platform.isEmpty() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) return;
  const char* display = std::getenv("DISPLAY");
  connection_ = xcb_connect(display, nullptr);
  if (xcb_connection_has_error(connection_) == 0) return;
  std::cerr << programName << ": cannot open the display "
            << (display != nullptr && *display != '\0' ? '"' + std::string(display) + '"'
                                                       : std::string("(DISPLAY is not set)"))
            << '\n';
  std::exit(1);
}

TDisplayCheck::~TDisplayCheck() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

}  // namespace idq::backend

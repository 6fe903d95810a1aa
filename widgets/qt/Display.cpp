#include <xcb/xcb.h>

#include <QByteArray>
#include <cstdlib>
#include <iostream>

#include "Widgets.h"

namespace idq::backend {

// Qt opens X unless another platform is named or a Wayland session is running; asking the X
// server once here costs one connection, and lets the program say what is wrong.
void RequireDisplay(const char* programName) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return;
  if (platform.isEmpty() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) return;
  const char* display = std::getenv("DISPLAY");
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (reachable) return;
  std::cerr << programName << ": cannot open the display "
            << (display != nullptr && *display != '\0' ? '"' + std::string(display) + '"'
                                                       : std::string("(DISPLAY is not set)"))
            << '\n';
  std::exit(1);
}

}  // namespace idq::backend

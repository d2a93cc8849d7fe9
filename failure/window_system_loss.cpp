#include "window_system_loss.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdlib>

#include "reporter.h"

namespace {

std::atomic<xcb_connection_t*> g_connection{nullptr};

}  // namespace

bool namesNoScreen(const QByteArray& display) {
  // libxcb reads the screen number into an int: past the largest int it is
  // negative, and only a number at least as large as the server's count of
  // screens is refused when Qt connects.
  char* host = nullptr;
  int number = 0;
  int screen = 0;
  const bool parsed =
      !display.isEmpty() && xcb_parse_display(display.constData(), &host, &number, &screen) != 0;
  std::free(host);
  return parsed && screen < 0;
}

void checkDisplayScreen() {
  // Reported as Qt's refused connection to a screen past the server's is.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if ((platform.isEmpty() || platform.contains("xcb")) && namesNoScreen(qgetenv("DISPLAY")))
    endWithInitializationErrors();
}

void recordWindowSystemConnection() {
  const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const auto* x11 =
      application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  g_connection = x11 ? x11->connection() : nullptr;
  // The connection goes with the application object.
  qAddPostRoutine([] { g_connection = nullptr; });
}

int windowSystemConnectionError() noexcept {
  xcb_connection_t* connection = g_connection;
  return connection ? xcb_connection_has_error(connection) : 0;
}

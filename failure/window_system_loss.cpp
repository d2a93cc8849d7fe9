#include "window_system_loss.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <atomic>

namespace {

std::atomic<xcb_connection_t*> g_connection{nullptr};

}  // namespace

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

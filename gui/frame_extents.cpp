#include "frame_extents.h"

#include <xcb/xcb.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name),
      nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return result;
}

// The 32-bit values of `property` on `window`, if it is set with `type`.
std::optional<std::vector<uint32_t>> property(xcb_connection_t* connection, xcb_window_t window,
                                              xcb_atom_t property, xcb_atom_t type) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
  std::optional<std::vector<uint32_t>> values;
  if (reply && reply->type == type && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.emplace(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return values;
}

// True when a window manager runs on `root` (its check window names itself)
// and lists `request` among what it supports.
bool managerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const auto manager = property(connection, root, check, XCB_ATOM_WINDOW);
  if (!manager || manager->empty()) return false;
  const auto self = property(connection, manager->front(), check, XCB_ATOM_WINDOW);
  if (!self || self->empty() || self->front() != manager->front()) return false;
  const auto supported =
      property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  if (!supported) return false;
  for (const uint32_t each : *supported)
    if (each == request) return true;
  return false;
}

std::optional<QMargins> extentsOf(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t extents) {
  const auto values = property(connection, window, extents, XCB_ATOM_CARDINAL);
  if (!values || values->size() != 4) return std::nullopt;
  // _NET_FRAME_EXTENTS holds left, right, top, bottom.
  const std::vector<uint32_t>& v = *values;
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                  static_cast<int>(v[3]));
}

QMargins x11FrameExtents(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!geometry) return {};
  const xcb_window_t root = geometry->root;
  free(geometry);
  const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
  if (const auto known = extentsOf(connection, window, extents)) return *known;
  const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (!managerSupports(connection, root, request)) return {};

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  // The manager answers by setting the property; Qt's own thread reads the
  // connection's events, so the property is asked for until it is there.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 250) {
    if (const auto answer = extentsOf(connection, window, extents)) return *answer;
    QThread::msleep(1);
  }
  return {};
}

}  // namespace

QMargins frameExtents(QWindow* window) {
  if (!window) return {};
  // The offscreen platform answers for X too, without a connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
    const QMargins pixels =
        x11FrameExtents(x11->connection(), static_cast<xcb_window_t>(window->winId()));
    // X counts device pixels; the window's geometry is in Qt's scaled ones.
    const qreal ratio = window->devicePixelRatio();
    return QMargins(qRound(pixels.left() / ratio), qRound(pixels.top() / ratio),
                    qRound(pixels.right() / ratio), qRound(pixels.bottom() / ratio));
  }
  return window->frameMargins();
}

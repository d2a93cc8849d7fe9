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

// Every question whose answer the next one does not need goes out at once,
// and the answers are read together: each answer waited for alone is a
// round trip to the server, on the way to the window's first show.

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
}

xcb_atom_t atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t asked) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, asked, nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return result;
}

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type) {
  return xcb_get_property(connection, 0, window, property, type, 0, 1024);
}

// The 32-bit values of the property asked for, if it is set with `type`.
std::optional<std::vector<uint32_t>> property(xcb_connection_t* connection,
                                              xcb_get_property_cookie_t asked, xcb_atom_t type) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, asked, nullptr);
  std::optional<std::vector<uint32_t>> values;
  if (reply && reply->type == type && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.emplace(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return values;
}

struct Atoms {
  xcb_atom_t extents;    // _NET_FRAME_EXTENTS
  xcb_atom_t request;    // _NET_REQUEST_FRAME_EXTENTS
  xcb_atom_t check;      // _NET_SUPPORTING_WM_CHECK
  xcb_atom_t supported;  // _NET_SUPPORTED
};

// True when a window manager runs on `root` (its check window, named by
// `manager`, the root's check property, names itself) and lists the request
// for frame extents among what it supports.
bool managerSupports(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms,
                     const std::optional<std::vector<uint32_t>>& manager) {
  if (!manager || manager->empty()) return false;
  const xcb_get_property_cookie_t selfAsked =
      askProperty(connection, manager->front(), atoms.check, XCB_ATOM_WINDOW);
  const xcb_get_property_cookie_t supportedAsked =
      askProperty(connection, root, atoms.supported, XCB_ATOM_ATOM);
  const auto self = property(connection, selfAsked, XCB_ATOM_WINDOW);
  const auto supported = property(connection, supportedAsked, XCB_ATOM_ATOM);
  if (!self || self->empty() || self->front() != manager->front()) return false;
  if (!supported) return false;
  for (const uint32_t each : *supported)
    if (each == atoms.request) return true;
  return false;
}

std::optional<QMargins> extentsOf(const std::optional<std::vector<uint32_t>>& values) {
  if (!values || values->size() != 4) return std::nullopt;
  // _NET_FRAME_EXTENTS holds left, right, top, bottom.
  const std::vector<uint32_t>& v = *values;
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                  static_cast<int>(v[3]));
}

std::optional<QMargins> extentsOf(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t extents) {
  return extentsOf(property(connection, askProperty(connection, window, extents, XCB_ATOM_CARDINAL),
                            XCB_ATOM_CARDINAL));
}

QMargins x11FrameExtents(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, window);
  const xcb_intern_atom_cookie_t extentsAsked = askAtom(connection, "_NET_FRAME_EXTENTS");
  const xcb_intern_atom_cookie_t requestAsked = askAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_intern_atom_cookie_t checkAsked = askAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_intern_atom_cookie_t supportedAsked = askAtom(connection, "_NET_SUPPORTED");
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
  const Atoms atoms{atom(connection, extentsAsked), atom(connection, requestAsked),
                    atom(connection, checkAsked), atom(connection, supportedAsked)};
  if (!geometry) return {};
  const xcb_window_t root = geometry->root;
  free(geometry);

  const xcb_get_property_cookie_t knownAsked =
      askProperty(connection, window, atoms.extents, XCB_ATOM_CARDINAL);
  const xcb_get_property_cookie_t managerAsked =
      askProperty(connection, root, atoms.check, XCB_ATOM_WINDOW);
  const auto known = extentsOf(property(connection, knownAsked, XCB_ATOM_CARDINAL));
  const auto manager = property(connection, managerAsked, XCB_ATOM_WINDOW);
  if (known) return *known;
  if (!managerSupports(connection, root, atoms, manager)) return {};

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atoms.request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  // The manager answers by setting the property; Qt's own thread reads the
  // connection's events, so the property is asked for until it is there.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 250) {
    if (const auto answer = extentsOf(connection, window, atoms.extents)) return *answer;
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

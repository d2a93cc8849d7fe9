#include "frame_extents.h"

#include <qpa/qplatformnativeinterface.h>
#include <xcb/xcb.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <utility>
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

// The four atoms, asked for without waiting; read by atomsOf().
struct AtomQuestions {
  xcb_intern_atom_cookie_t extents, request, check, supported;
};

AtomQuestions askAtoms(xcb_connection_t* connection) {
  return {askAtom(connection, "_NET_FRAME_EXTENTS"),
          askAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"),
          askAtom(connection, "_NET_SUPPORTING_WM_CHECK"), askAtom(connection, "_NET_SUPPORTED")};
}

Atoms atomsOf(xcb_connection_t* connection, const AtomQuestions& asked) {
  return {atom(connection, asked.extents), atom(connection, asked.request),
          atom(connection, asked.check), atom(connection, asked.supported)};
}

// What a window's frame depends on but the window does not, asked ahead of
// the first show (askFrameExtentsAhead()): the atoms, then, once they are
// known, whether a window manager runs on the screen's root. Each step sends
// its questions and goes on; the answers are read when the next step or the
// show needs them, and are there by then. One show takes the answer; a later
// one asks again.
struct AskedAhead {
  enum class Step { Nothing, Atoms, Manager };
  Step step = Step::Nothing;
  xcb_connection_t* connection = nullptr;
  AtomQuestions atomsAsked{};
  Atoms atoms{};
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_get_property_cookie_t managerAsked{};
};

AskedAhead g_ahead;

xcb_connection_t* x11Connection() {
  // The offscreen platform answers for X too, without a connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11) return nullptr;
  return x11->connection();
}

xcb_window_t rootOf(QScreen* screen) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!screen || !native) return XCB_WINDOW_NONE;
  return static_cast<xcb_window_t>(
      reinterpret_cast<quintptr>(native->nativeResourceForScreen("rootwindow", screen)));
}

QMargins x11FrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
  // What was asked ahead is taken, and what it lacks is asked now.
  const AskedAhead ahead = std::exchange(g_ahead, {});
  const bool atomsAsked = ahead.connection == connection && ahead.step != AskedAhead::Step::Nothing;
  const bool managerAsked = atomsAsked && ahead.step == AskedAhead::Step::Manager;
  Atoms atoms = ahead.atoms;
  if (!managerAsked)
    atoms = atomsOf(connection, atomsAsked ? ahead.atomsAsked : askAtoms(connection));
  xcb_get_property_cookie_t managerQuestion = ahead.managerAsked;
  if (!managerAsked || ahead.root != root) {
    if (managerAsked) xcb_discard_reply(connection, ahead.managerAsked.sequence);
    managerQuestion = askProperty(connection, root, atoms.check, XCB_ATOM_WINDOW);
  }
  const auto manager = property(connection, managerQuestion, XCB_ATOM_WINDOW);
  // No window manager: no frame, and nothing more to ask.
  if (!manager || manager->empty()) return {};
  const xcb_get_property_cookie_t knownAsked =
      askProperty(connection, window, atoms.extents, XCB_ATOM_CARDINAL);
  const bool supported = managerSupports(connection, root, atoms, manager);
  if (const auto known = extentsOf(property(connection, knownAsked, XCB_ATOM_CARDINAL)))
    return *known;
  if (!supported) return {};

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

void askFrameExtentsAhead() {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  // Qt keeps one connection for the run; one made anew starts afresh.
  if (g_ahead.connection != connection) g_ahead = {};
  switch (g_ahead.step) {
    case AskedAhead::Step::Nothing:
      g_ahead.connection = connection;
      g_ahead.atomsAsked = askAtoms(connection);
      g_ahead.step = AskedAhead::Step::Atoms;
      break;
    case AskedAhead::Step::Atoms:
      g_ahead.atoms = atomsOf(connection, g_ahead.atomsAsked);
      g_ahead.root = rootOf(QGuiApplication::primaryScreen());
      if (g_ahead.root == XCB_WINDOW_NONE) {
        g_ahead = {};
        return;
      }
      g_ahead.managerAsked =
          askProperty(connection, g_ahead.root, g_ahead.atoms.check, XCB_ATOM_WINDOW);
      g_ahead.step = AskedAhead::Step::Manager;
      break;
    case AskedAhead::Step::Manager:
      return;
  }
  // The questions go out now, not with whatever Qt sends next.
  xcb_flush(connection);
}

QMargins frameExtents(QWindow* window) {
  if (!window) return {};
  if (xcb_connection_t* connection = x11Connection()) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = rootOf(window->screen());
    if (root == XCB_WINDOW_NONE) return {};
    const QMargins pixels = x11FrameExtents(connection, id, root);
    // X counts device pixels; the window's geometry is in Qt's scaled ones.
    const qreal ratio = window->devicePixelRatio();
    return QMargins(qRound(pixels.left() / ratio), qRound(pixels.top() / ratio),
                    qRound(pixels.right() / ratio), qRound(pixels.bottom() / ratio));
  }
  return window->frameMargins();
}

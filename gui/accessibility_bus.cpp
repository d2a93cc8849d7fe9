#include "accessibility_bus.h"

#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "bus_watch.h"

namespace {

const QString BusService = QStringLiteral("org.a11y.Bus");
const QString BusPath = QStringLiteral("/org/a11y/bus");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString BridgeConnection = QString::fromLatin1(BusWatch::BridgeConnection);

// Qt's bridge to the accessibility bus exists on the X11 and Wayland
// platforms only.
bool platformHasTheBridge() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

BusWatch* g_watch = nullptr;

// An object on the accessibility bus as its events name it: the bus name
// of its program and its path.
struct ObjectReference {
  QString service;
  QDBusObjectPath path;
};

}  // namespace

Q_DECLARE_METATYPE(ObjectReference)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
  argument.beginStructure();
  argument << reference.service << reference.path;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
  argument.beginStructure();
  argument >> reference.service >> reference.path;
  argument.endStructure();
  return argument;
}

}  // namespace

void watchAccessibilityBus() {
  if (g_watch || !platformHasTheBridge()) return;
  // Asking makes Qt's bridge; it joins nothing before the event loop runs.
  QAccessible::isActive();
  QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance();
  QObject* watch = bridge ? BusWatch::watchOf(bridge) : nullptr;
  if (!watch) return;
  g_watch = new BusWatch(bridge, watch, qApp);
  // Without a session bus named in the environment nothing is asked: D-Bus
  // would start a session bus of its own (and write to the home directory).
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected()) return;
  session.connect(BusService, BusPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), g_watch,
                  SLOT(statusChanged(QString, QVariantMap, QStringList)));
}

void letAccessibilityJoin() {
  if (g_watch) g_watch->mayJoin();
}

bool joinAccessibilityBusIfAnswered() { return g_watch && g_watch->joinIfAnswered(); }

namespace {

// Sends one of the bridge's object events for `accessible` as Qt's bridge
// names its objects and sends its events.
void sendObjectEvent(QAccessibleInterface* accessible, const QString& member, const QString& kind,
                     int detail, const QVariant& value) {
  if (!QAccessible::isActive() || !accessible) return;
  QDBusConnection connection(BridgeConnection);
  if (!connection.isConnected()) return;
  static const bool registered = [] {
    qDBusRegisterMetaType<ObjectReference>();
    return true;
  }();
  (void)registered;
  const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                       QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage event =
      QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
  event << kind << detail << 0 << QVariant::fromValue(QDBusVariant(value))
        << QVariant::fromValue(
               ObjectReference{connection.baseService(), QDBusObjectPath(RootPath)});
  connection.send(event);
}

}  // namespace

void sendTextChange(QAccessibleInterface* accessible, QAccessible::Text kind) {
  if (!accessible || (kind != QAccessible::Name && kind != QAccessible::Description)) return;
  sendObjectEvent(accessible, QStringLiteral("PropertyChange"),
                  kind == QAccessible::Name ? QStringLiteral("accessible-name")
                                            : QStringLiteral("accessible-description"),
                  0, accessible->text(kind));
}

void sendTextChange(QWidget* widget, QAccessible::Text kind) {
  if (QAccessible::isActive()) sendTextChange(QAccessible::queryAccessibleInterface(widget), kind);
}

void sendShowingChange(QAccessibleInterface* accessible, bool showing) {
  for (const QString& state : {QStringLiteral("visible"), QStringLiteral("showing")})
    sendObjectEvent(accessible, QStringLiteral("StateChanged"), state, showing ? 1 : 0, 0);
}

#include "accessibility_bus.h"

#include <dlfcn.h>

#include <QtCore/private/qobject_p_p.h>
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
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "accessibility_socket.h"

namespace {

// How long the registry may take to answer, and the pause before it is
// asked again.
constexpr int RegistryAnswerMs = 2000;
constexpr int RegistryRetryMs = 3000;

const QString BusService = QStringLiteral("org.a11y.Bus");
const QString BusPath = QStringLiteral("/org/a11y/bus");
const QString Registry = QStringLiteral("org.a11y.atspi.Registry");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The name Qt's bridge gives its connection to the accessibility bus.
const QString BridgeConnection = QStringLiteral("a11y");

// Qt's bridge to the accessibility bus exists on the X11 and Wayland
// platforms only.
bool platformHasTheBridge() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

// The socket of the bridge's connection, -1 while it has none. QtDBus
// keeps libdbus's connection, whose socket libdbus tells; QtDBus has
// libdbus loaded, so the function is looked up there rather than linked a
// second time.
int bridgeSocket() {
  const QDBusConnection connection(BridgeConnection);
  if (!connection.isConnected() || !connection.internalPointer()) return -1;
  using GetSocket = unsigned (*)(void*, int*);
  static const auto getSocket =
      reinterpret_cast<GetSocket>(dlsym(RTLD_DEFAULT, "dbus_connection_get_socket"));
  int fd = -1;
  if (!getSocket || !getSocket(connection.internalPointer(), &fd)) return -1;
  return fd;
}

// The bridge's watch of the bus (Qt's DBusConnection): it reads the bus's
// status when the bus appears, connects to it, and then tells the bridge,
// through its signal enabledChanged(bool), to register. Qt 6.4 offers no
// public way to it; it is found among the bridge's senders. Null where it
// is not there.
QObject* bridgeWatch(QObject* bridge) {
  const QObjectPrivate::ConnectionData* connections =
      QObjectPrivate::get(bridge)->connections.loadRelaxed();
  for (auto* c = connections ? connections->senders : nullptr; c; c = c->next) {
    if (c->sender && qstrcmp(c->sender->metaObject()->className(), "DBusConnection") == 0)
      return c->sender;
  }
  return nullptr;
}

class BusWatch : public QObject, public QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  explicit BusWatch(QSpiAccessibleBridge* bridge, QObject* watch)
      : QObject(qApp), m_bridge(bridge), m_watch(watch) {
    // The bridge hears the watch's news from here on, through us.
    QObject::disconnect(watch, SIGNAL(enabledChanged(bool)), bridge, SLOT(enabledChanged(bool)));
    connect(watch, SIGNAL(enabledChanged(bool)), this, SLOT(busReady(bool)));
    QAccessible::installActivationObserver(this);
  }
  ~BusWatch() override {
    QAccessible::removeActivationObserver(this);
    recordAccessibilitySocket(-1);
  }

  void mayJoin() {
    m_mayJoin = true;
    askTheRegistry();
  }

  void accessibilityActiveChanged(bool active) override {
    recordAccessibilitySocket(active ? bridgeSocket() : -1);
    if (!active) return;
    // Joined after the window was shown, the bridge told nobody which
    // window is active and where the focus is: a screen reader hears them
    // as on entering the window.
    QTimer::singleShot(0, this, [] {
      if (QWidget* window = QApplication::activeWindow()) {
        QAccessible::State active;
        active.active = true;
        QAccessibleStateChangeEvent event(window, active);
        QAccessible::updateAccessibility(&event);
      }
      if (QWidget* focus = QApplication::focusWidget()) {
        QAccessibleEvent event(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
      }
    });
  }

 public slots:
  // The watch connected to the bus with assistive tools on (true), or the
  // bus went away or they were switched off (false).
  void busReady(bool ready) {
    m_ready = ready;
    if (!ready) {
      if (QAccessible::isActive()) m_bridge->enabledChanged(false);
      return;
    }
    askTheRegistry();
  }

  // The bus's status changed. With assistive tools now on, the bridge
  // joins: at once where the watch is connected to the bus already (it
  // connects through the X server's note of the bus, whatever the status),
  // else once the watch, asked to read the status again as it does when
  // the bus appears, has connected.
  void statusChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface != QLatin1String("org.a11y.Status") || QAccessible::isActive() || !m_watch)
      return;
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
      if (changed.value(QString::fromLatin1(property)).toBool()) {
        if (QDBusConnection(BridgeConnection).isConnected())
          busReady(true);
        else
          QMetaObject::invokeMethod(m_watch, "serviceRegistered", Qt::QueuedConnection);
        return;
      }
    }
  }

  void registryAnswered() {
    m_asking = false;
    if (m_mayJoin && m_ready && !QAccessible::isActive()) m_bridge->enabledChanged(true);
  }

  void registrySilent(const QDBusError&) {
    m_asking = false;
    QTimer::singleShot(RegistryRetryMs, this, &BusWatch::askTheRegistry);
  }

 private:
  // The bridge registers with a call that blocks until the registry
  // answers; it is let do so once the registry has answered one question
  // without blocking anything.
  void askTheRegistry() {
    if (!m_mayJoin || !m_ready || m_asking || QAccessible::isActive()) return;
    QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected()) return;
    QDBusMessage question = QDBusMessage::createMethodCall(
        Registry, RootPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    question << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
    m_asking = bus.callWithCallback(question, this, SLOT(registryAnswered()),
                                    SLOT(registrySilent(QDBusError)), RegistryAnswerMs);
  }

  QSpiAccessibleBridge* m_bridge;
  QPointer<QObject> m_watch;
  bool m_mayJoin = false;
  bool m_ready = false;
  bool m_asking = false;
};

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
  QObject* watch = bridge ? bridgeWatch(bridge) : nullptr;
  if (!watch) return;
  g_watch = new BusWatch(bridge, watch);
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

#include "accessibility_bus.moc"

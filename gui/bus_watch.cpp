#include "bus_watch.h"

#include <dlfcn.h>

#include <QtCore/private/qobject_p_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>
#include <QWidget>

#include "accessibility_socket.h"

namespace {

// How long the registry may take to answer, and the pause before it is
// asked again.
constexpr int RegistryAnswerMs = 2000;
constexpr int RegistryRetryMs = 3000;
// How long an answer of the registry lets the bridge join: longer ago, the
// registry is asked again first.
constexpr int AnswerKeptMs = 2000;

QDBusConnection bridgeConnection() {
  return QDBusConnection(QString::fromLatin1(BusWatch::BridgeConnection));
}

// The socket of the bridge's connection, -1 while it has none. QtDBus
// keeps libdbus's connection, whose socket libdbus tells; QtDBus has
// libdbus loaded, so the function is looked up there rather than linked a
// second time.
int bridgeSocket() {
  const QDBusConnection connection = bridgeConnection();
  if (!connection.isConnected() || !connection.internalPointer()) return -1;
  using GetSocket = unsigned (*)(void*, int*);
  static const auto getSocket =
      reinterpret_cast<GetSocket>(dlsym(RTLD_DEFAULT, "dbus_connection_get_socket"));
  int fd = -1;
  if (!getSocket || !getSocket(connection.internalPointer(), &fd)) return -1;
  return fd;
}

}  // namespace

QObject* BusWatch::watchOf(QSpiAccessibleBridge* bridge) {
  // Qt 6.4 calls the watch's class DBusConnection, Qt 6.8
  // QAtSpiDBusConnection; either is taken, whichever Qt the program runs
  // with.
  const QObjectPrivate::ConnectionData* connections =
      QObjectPrivate::get(bridge)->connections.loadRelaxed();
  for (auto* c = connections ? connections->senders : nullptr; c; c = c->next) {
    if (!c->sender) continue;
    const char* name = c->sender->metaObject()->className();
    if (qstrcmp(name, "DBusConnection") == 0 || qstrcmp(name, "QAtSpiDBusConnection") == 0)
      return c->sender;
  }
  return nullptr;
}

BusWatch::BusWatch(QSpiAccessibleBridge* bridge, QObject* watch, QObject* parent)
    : QObject(parent), m_bridge(bridge), m_watch(watch) {
  // The bridge hears the watch's news from here on, through us.
  QObject::disconnect(watch, SIGNAL(enabledChanged(bool)), bridge, SLOT(enabledChanged(bool)));
  connect(watch, SIGNAL(enabledChanged(bool)), this, SLOT(busReady(bool)));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Qt 6.8's watch connects in its constructor where the bus's address is
  // known at once (the X server's note of the bus, AT_SPI_BUS_ADDRESS), and
  // its news of that is lost; the bridge therefore queues, when made, a
  // call that joins it by itself where the watch is connected already.
  // That call is dropped here (nothing else is queued for the bridge then),
  // and the bus is taken as ready instead: the bridge joins, as otherwise,
  // once the registry has answered.
  QCoreApplication::removePostedEvents(bridge, QEvent::MetaCall);
  if (bridgeConnection().isConnected()) m_ready = true;
#endif
  QAccessible::installActivationObserver(this);
  // Connected already through the X server's note of the bus, the registry
  // is asked now, before the bus is known to be wanted, so that its answer
  // may be in by the first wait message.
  askTheRegistry(AskEarly);
}

BusWatch::~BusWatch() {
  QAccessible::removeActivationObserver(this);
  recordAccessibilitySocket(-1);
}

void BusWatch::mayJoin() {
  m_mayJoin = true;
  if (!join()) askTheRegistry();
}

bool BusWatch::joinIfAnswered() {
  if (QAccessible::isActive() || (!m_ready && !m_asking)) return false;
  // What has come in meanwhile, the registry's answer among it, without
  // waiting for anything more.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  join();
  return QAccessible::isActive();
}

void BusWatch::accessibilityActiveChanged(bool active) {
  recordAccessibilitySocket(active ? bridgeSocket() : -1);
  if (!active) return;
  // Joined after the window was shown, the bridge told nobody which window
  // is active and where the focus is: a screen reader hears them as on
  // entering the window.
  QTimer::singleShot(0, this, [] {
    if (QWidget* window = QApplication::activeWindow()) {
      QAccessible::State changed;
      changed.active = true;
      QAccessibleStateChangeEvent event(window, changed);
      QAccessible::updateAccessibility(&event);
    }
    if (QWidget* focus = QApplication::focusWidget()) {
      QAccessibleEvent event(focus, QAccessible::Focus);
      QAccessible::updateAccessibility(&event);
    }
  });
}

void BusWatch::busReady(bool ready) {
  m_ready = ready;
  if (!ready) {
    m_answered.invalidate();
    if (QAccessible::isActive()) m_bridge->enabledChanged(false);
    return;
  }
  if (!m_mayJoin || !join()) askTheRegistry();
}

// With assistive tools now on, the bridge joins: at once where the watch
// is connected to the bus already (it connects through the X server's note
// of the bus, whatever the status), else once the watch, asked to read the
// status again as it does when the bus appears, has connected (Qt 6.8's
// watch reads it again by itself).
void BusWatch::statusChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList&) {
  if (interface != QLatin1String("org.a11y.Status") || QAccessible::isActive() || !m_watch) return;
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
    if (changed.value(QString::fromLatin1(property)).toBool()) {
      if (bridgeConnection().isConnected()) busReady(true);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
      else
        QMetaObject::invokeMethod(m_watch, "serviceRegistered", Qt::QueuedConnection);
#endif
      // Qt 6.8's watch hears the status itself and connects by itself.
      return;
    }
  }
}

void BusWatch::registryAnswered() {
  m_asking = false;
  m_answered.start();
  if (m_mayJoin) join();
}

void BusWatch::registrySilent(const QDBusError&) {
  m_asking = false;
  QTimer::singleShot(RegistryRetryMs, this, [this] { askTheRegistry(); });
}

bool BusWatch::answeredLately() const {
  return m_answered.isValid() && !m_answered.hasExpired(AnswerKeptMs);
}

// The bridge registers with a call that blocks until the registry answers;
// it is let do so once the registry has answered one question without
// blocking anything, a moment ago. It is asked while assistive tools are
// on, and once early, before the bus's news of them has come.
void BusWatch::askTheRegistry(Asking asking) {
  if (m_asking || answeredLately() || QAccessible::isActive()) return;
  if (!m_ready && asking != AskEarly) return;
  QDBusConnection bus = bridgeConnection();
  if (!bus.isConnected()) return;
  QDBusMessage question = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  question << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
  m_asking = bus.callWithCallback(question, this, SLOT(registryAnswered()),
                                  SLOT(registrySilent(QDBusError)), RegistryAnswerMs);
}

bool BusWatch::join() {
  if (!m_ready || !answeredLately() || QAccessible::isActive()) return false;
  m_answered.invalidate();
  m_bridge->enabledChanged(true);
  return QAccessible::isActive();
}

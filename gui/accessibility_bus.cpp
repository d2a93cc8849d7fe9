#include "accessibility_bus.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace {

constexpr int JoiningTimeMs = 2000;
const QString BusService = QStringLiteral("org.a11y.Bus");

// As Qt itself decides: the bus's status asks for assistive tools, or the
// environment forces Qt's accessibility on. Without a session bus named in
// the environment nothing is asked: D-Bus would start a session bus of its
// own (and write to the home directory) to answer.
bool switchedOnForTheDesktop() {
  if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) return true;
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected() || !session.interface()->isServiceRegistered(BusService)) return false;
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        BusService, QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property);
    const QDBusMessage reply = session.call(get, QDBus::Block, JoiningTimeMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool())
      return true;
  }
  return false;
}

// Qt's bridge to the accessibility bus exists on the X11 and Wayland
// platforms only.
bool platformHasTheBridge() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

class Joined : public QAccessible::ActivationObserver {
 public:
  explicit Joined(QEventLoop& loop) : m_loop(loop) {}
  void accessibilityActiveChanged(bool active) override {
    if (active) m_loop.quit();
  }

 private:
  QEventLoop& m_loop;
};

}  // namespace

void joinAccessibilityBus() {
  // Asking makes Qt's bridge, which starts joining the bus if it should.
  if (QAccessible::isActive() || !platformHasTheBridge() || !switchedOnForTheDesktop()) return;
  QEventLoop loop;
  Joined joined(loop);
  QAccessible::installActivationObserver(&joined);
  QTimer::singleShot(JoiningTimeMs, &loop, &QEventLoop::quit);
  if (!QAccessible::isActive()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  QAccessible::removeActivationObserver(&joined);
}

#pragma once

// Leads the joining of Qt's bridge to the accessibility bus (see
// accessibility_bus.h): takes over the news of Qt's own watch of the bus
// (Qt's DBusConnection) that the bus is ready, and lets the bridge join
// only once the main window is shown and the bus's registry has answered a
// question asked without blocking. Hears the bus's status, so that
// assistive tools switched on later make the bridge join too. Records the
// socket of the bridge's connection for the crash handler.

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QDBusError;
class QSpiAccessibleBridge;

class BusWatch : public QObject, public QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  // The name Qt's bridge gives its connection to the accessibility bus.
  static constexpr const char* BridgeConnection = "a11y";

  // Qt's watch of the bus: it reads the bus's status when the bus appears,
  // connects to it, and then tells the bridge, through its signal
  // enabledChanged(bool), to register. Qt 6.4 offers no public way to it;
  // it is found among the bridge's senders. Null where it is not there.
  static QObject* watchOf(QSpiAccessibleBridge* bridge);

  // `bridge` is Qt's bridge, `watch` its watch of the bus.
  BusWatch(QSpiAccessibleBridge* bridge, QObject* watch, QObject* parent);
  ~BusWatch() override;

  // The main window is shown: the bridge may join from now on.
  void mayJoin();

  void accessibilityActiveChanged(bool active) override;

 public slots:
  // The watch connected to the bus with assistive tools on (true), or the
  // bus went away or they were switched off (false).
  void busReady(bool ready);
  // org.a11y.Status changed (the bus's PropertiesChanged signal).
  void statusChanged(const QString& interface, const QVariantMap& changed, const QStringList&);
  void registryAnswered();
  void registrySilent(const QDBusError&);

 private:
  void askTheRegistry();

  QSpiAccessibleBridge* m_bridge;
  QPointer<QObject> m_watch;
  bool m_mayJoin = false;
  bool m_ready = false;
  bool m_asking = false;
};

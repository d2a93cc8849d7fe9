#pragma once

// Leads the joining of Qt's bridge to the accessibility bus (see
// accessibility_bus.h): takes over the news of Qt's own watch of the bus
// (Qt's DBusConnection) that the bus is ready, asks the bus's registry a
// question without blocking as soon as the bus is there, and lets the
// bridge join once the registry has answered: at a wait message put up
// before the main window is shown, where the answer has come by then, or
// else once the main window is shown. Hears the bus's status, so that
// assistive tools switched on later make the bridge join too. Records the
// socket of the bridge's connection for the crash handler.

#include <QAccessible>
#include <QElapsedTimer>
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

  // A wait message is on the screen: where the bus is ready and the
  // registry has answered (its answer handled here if it is in, without
  // waiting for one), the bridge joins now. True if it joined now.
  bool joinIfAnswered();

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
  enum Asking { AskWhenReady, AskEarly };
  void askTheRegistry(Asking asking = AskWhenReady);
  // Lets the bridge join where the bus is ready and the registry answered
  // lately; true if it joined.
  bool join();
  bool answeredLately() const;

  QSpiAccessibleBridge* m_bridge;
  QPointer<QObject> m_watch;
  bool m_mayJoin = false;
  bool m_ready = false;
  bool m_asking = false;
  QElapsedTimer m_answered;  // since the registry's last answer
};

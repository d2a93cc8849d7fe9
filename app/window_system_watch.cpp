#include "window_system_watch.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QThread>

#include "error_handler.h"
#include "reporter.h"
#include "tapplication.h"
#include "tform.h"

namespace {

void onStartupTimeout(int) { endWithInitializationErrors(); }

// Ends the run as a close does when the main window's X window is
// destroyed by someone else: Qt's own destruction comes only after Run.
class MainWindowDestroyWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const TForm* main = APPLICATION ? APPLICATION->mainForm() : nullptr;
    if (main && main->internalWinId() == destroyed->window &&
        QCoreApplication::instance()->thread()->loopLevel() > 0)
      QCoreApplication::exit(0);
    return false;
  }
};

QtMessageHandler g_previous = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  // Qt's xcb platform ends the process right after this line.
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")))
    reportLostWindowSystem(message.toStdString());
}

}  // namespace

void armStartupWatchdog() {
  struct sigaction action = {};
  action.sa_handler = &onStartupTimeout;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(StartupWaitSeconds);
}

void disarmStartupWatchdog() {
  alarm(0);
  signal(SIGALRM, SIG_DFL);
}

void watchWindowSystem() {
  static MainWindowDestroyWatch destroyWatch;
  QCoreApplication::instance()->installNativeEventFilter(&destroyWatch);
  g_previous = qInstallMessageHandler(&onQtMessage);
}

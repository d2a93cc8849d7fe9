#include "startup_guards.h"

#include <signal.h>
#include <unistd.h>

#include <QTimer>
#include <QWidget>

#include "error_handler.h"
#include "qt_resource_limits.h"
#include "session_leftovers.h"
#include "tapplication.h"
#include "tform.h"
#include "window_system_watch.h"

namespace {

// Start-up is over once the main window's first drawing has been flushed
// to the window system (a timer of 0 fires after that), or a moment after
// start-up for a window that starts minimized and is not drawn: the
// failure paths are told so then (the start-up watchdog ends).
class StartUpEndsAfterFirstPaint : public QObject {
 public:
  StartUpEndsAfterFirstPaint() {
    QTimer::singleShot(LatestEnd, this, &StartUpEndsAfterFirstPaint::end);
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->window() == APPLICATION->mainForm()) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, this, &StartUpEndsAfterFirstPaint::end);
    }
    return false;
  }

 private:
  static constexpr int LatestEnd = 2000;  // ms

  void end() {
    noteStartUp(StartUp::Over);
    deleteLater();
  }
};

// Tells the reporter once the main window is on the screen: from then on a
// process that ends without its report has crashed rather than failed to
// start.
class MainWindowShownNote : public QObject {
 public:
  MainWindowShownNote() { qApp->installEventFilter(this); }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Show && receiver == APPLICATION->mainForm()) {
      noteStartUp(StartUp::MainWindowShown);
      qApp->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

constexpr unsigned ShutdownWaitSeconds = 5;
int g_exitCode = 0;

void onShutdownTimeout(int) { _exit(g_exitCode); }

}  // namespace

int boundShutdown(int exitCode) {
  g_exitCode = exitCode;
  struct sigaction action = {};
  action.sa_handler = &onShutdownTimeout;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(ShutdownWaitSeconds);
  return exitCode;
}

void prepareStartUp() {
  prepareQtResources();
  avoidSessionLeftovers();
  noteStartUp(StartUp::Begins);
}

void finishStartUp() {
  watchWindowSystem();
  removeRuntimeFolderLeftover();
  startQtThreads();
  noteStartUp(StartUp::QtThreadsStarted);
  new MainWindowShownNote;         // parentless; deletes itself once the window is shown
  new StartUpEndsAfterFirstPaint;  // parentless; deletes itself once start-up is over
}

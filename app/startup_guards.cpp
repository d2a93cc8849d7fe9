#include "startup_guards.h"

#include <QTimer>
#include <QWidget>

#include "memory_reserve.h"
#include "qt_resource_limits.h"
#include "reporter.h"
#include "session_leftovers.h"
#include "tapplication.h"
#include "tform.h"
#include "window_system_watch.h"

namespace {

// Filling the memory reserve with pages costs page faults (some 9 ms for
// 12 MiB on these machines, more for the reserve's 32 MiB): not on the way
// to the main window's first paint, so done from the event loop once that
// paint is over (the timer fires after the painted window is flushed to the
// window system). A window that starts minimized is never painted: the
// reserve is then filled a moment after start-up.
class ReserveAfterFirstPaint : public QObject {
 public:
  ReserveAfterFirstPaint() {
    QTimer::singleShot(LatestFill, this, &ReserveAfterFirstPaint::fill);
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->window() == APPLICATION->mainForm()) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, this, &ReserveAfterFirstPaint::fill);
    }
    return false;
  }

 private:
  static constexpr int LatestFill = 2000;  // ms

  void fill() {
    disarmStartupWatchdog();
    makeMemoryReserveResident();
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
      noteMainWindowShown();
      qApp->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void prepareStartUp() {
  prepareQtResources();
  avoidSessionLeftovers();
  armStartupWatchdog();
}

void finishStartUp() {
  watchWindowSystem();
  removeRuntimeFolderLeftover();
  startQtThreads();
  endQtStartUp();
  new MainWindowShownNote;     // parentless; deletes itself once the window is shown
  new ReserveAfterFirstPaint;  // parentless; deletes itself once the reserve is filled
}

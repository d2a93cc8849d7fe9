#include "window_system_watch.h"

#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QThread>

#include "tapplication.h"
#include "tform.h"

namespace {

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

}  // namespace

void watchWindowSystem() {
  // Never destroyed: an exit() while the application object still lives
  // runs the destructors of statics, and the application would be left
  // holding a filter that is gone.
  static auto* const destroyWatch = new MainWindowDestroyWatch;
  QCoreApplication::instance()->installNativeEventFilter(destroyWatch);
}

#include "startup_guards.h"

#include "qt_resource_limits.h"
#include "session_leftovers.h"
#include "window_system_watch.h"

void prepareStartUp() {
  prepareQtResources();
  avoidSessionLeftovers();
  armStartupWatchdog();
}

void finishStartUp() {
  // The bounded wait ends with the connection: a report box of a thread
  // that cannot be started waits for the user, not for the watchdog.
  watchWindowSystem();
  removeRuntimeFolderLeftover();
  startQtThreads();
  endQtStartUp();
}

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
  removeRuntimeFolderLeftover();
  startQtThreads();
  watchWindowSystem();
  endQtStartUp();
}

/*
 * Reads the show request Windows hands the process and maps request numbers to opening states.
 */
#include "startup_show_state.h"

#ifdef _WIN32
#include <windows.h>
#endif

StartupShow startupShowFor(int request) {
  switch (request) {
    case ShowRequest::Maximized:
      return StartupShow::Maximized;
    case ShowRequest::MinimizedNoActivate:
      return StartupShow::MinimizedNoActivate;
    default:
      return StartupShow::Normal;
  }
}

int startupShowRequest() {
#ifdef _WIN32
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  // wShowWindow is meaningful only with this flag set; without it the default is returned.
  if (info.dwFlags & STARTF_USESHOWWINDOW) return info.wShowWindow;
#endif
  return ShowRequest::Default;
}

/*
 * Reads one property of the root window over a connection opened and closed within the call;
 * without a display the answer is false.
 */
#include "window_manager_check.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool windowManagerRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Success is also returned for a missing property, hence the type and count tests.
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  XCloseDisplay(display);
  return found;
}

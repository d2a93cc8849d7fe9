// Test builds only: another X client destroys a window, as a hostile or
// careless program on the same display could.

#include <X11/Xlib.h>

// Destroys `window` on `displayName`; false when the display cannot be opened.
bool destroyXWindow(const char* displayName, unsigned long window) {
  Display* display = XOpenDisplay(displayName);
  if (!display) return false;
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

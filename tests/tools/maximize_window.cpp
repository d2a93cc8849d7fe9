// maximize-window: asks the window manager to maximise a window, or to
// restore it, the way its maximise button does: a _NET_WM_STATE request for
// both maximised states, sent to the root window.
//
// Usage: maximize-window [--restore] TITLE
// Finds a viewable window titled exactly TITLE, waiting up to 10 seconds, and
// sends the request. Exit code: 0 when sent, 1 when no such window appeared,
// 2 on bad arguments or no display.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "x11_windows.h"

int main(int argc, char** argv) {
  const bool restore = argc == 3 && std::strcmp(argv[1], "--restore") == 0;
  if (argc != (restore ? 3 : 2) || argv[argc - 1][0] == '\0') {
    std::fprintf(stderr, "usage: maximize-window [--restore] TITLE\n");
    return 2;
  }
  const std::string title = argv[argc - 1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "maximize-window: cannot open display\n");
    return 2;
  }
  const Window window = waitForWindow(display, title, 10);
  if (window == None) {
    std::fprintf(stderr, "maximize-window: no window titled \"%s\"\n", title.c_str());
    XCloseDisplay(display);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = restore ? 0 : 1;  // _NET_WM_STATE_REMOVE or _ADD
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

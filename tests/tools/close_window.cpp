// close-window: asks a window on the X display to close, the way a window manager's close
// button does, by sending it the WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol. The
// program then ends as it would for the user: it gets a close event and is free to quit. This
// is unlike `xdotool windowclose` (XDestroyWindow) and `windowkill` (XKillClient), which pull
// the window from under the program.
//
// Usage: close-window [--wait SECONDS] TITLE
// Finds a viewable window whose title (_NET_WM_NAME, else WM_NAME) is exactly TITLE, waiting up
// to SECONDS (default 10) for one to appear, and sends it the close request. Exit code: 0 when
// sent, 1 when no such window appeared in time, 2 on bad arguments or no display, 3 when the
// window does not take WM_DELETE_WINDOW.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "x11_windows.h"

namespace {

// Returns true when the window lists WM_DELETE_WINDOW among its WM_PROTOCOLS.
bool takesDeleteWindow(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  bool takes = false;
  if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
    for (int i = 0; i < count; ++i) takes = takes || protocols[i] == deleteWindow;
    XFree(protocols);
  }
  return takes;
}

}  // namespace

int main(int argc, char** argv) {
  double waitSeconds = 10;
  int first = 1;
  if (argc == 4 && std::strcmp(argv[1], "--wait") == 0) {
    waitSeconds = std::atof(argv[2]);
    first = 3;
  }
  if (argc != first + 1 || argv[first][0] == '\0') {
    std::fprintf(stderr, "usage: close-window [--wait SECONDS] TITLE\n");
    return 2;
  }
  const std::string title = argv[first];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "close-window: cannot open display\n");
    return 2;
  }
  const Window window = waitForWindow(display, title, waitSeconds);
  if (window == None) {
    std::fprintf(stderr, "close-window: no window titled \"%s\"\n", title.c_str());
    XCloseDisplay(display);
    return 1;
  }

  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!takesDeleteWindow(display, window, deleteWindow)) {
    std::fprintf(stderr, "close-window: \"%s\" does not take WM_DELETE_WINDOW\n", title.c_str());
    XCloseDisplay(display);
    return 3;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

// window-probe: reads what the X server knows of a top-level window, for the
// tests that check the real program and for the run script's screenshot.
//
// Usage: window-probe [--wait SECONDS] geometry TITLE   prints "X,Y WIDTHxHEIGHT"
//        window-probe [--wait SECONDS] frame TITLE      the same for its outer rectangle
//        window-probe [--wait SECONDS] icon TITLE       prints its first icon's "WxH"
//        window-probe [--wait SECONDS] shot TITLE FILE  saves what it shows as a PNG
//                                                     (a PPM for FILE.ppm)
//        window-probe [--wait SECONDS] wm               prints the window manager's name
// Waits up to SECONDS (default 10) for a viewable window titled exactly TITLE
// (or for a window manager to run). The outer rectangle is that of the
// window manager's frame around the window, border included; without a
// window manager it is the window's own.
// Exit code: 0 done, 1 no such window (or no icon, or no window manager), 2
// bad arguments or no display.

// Qt's headers go first: Xlib's macros (Bool, Status) break them.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "x11_windows.h"

namespace {

int printGeometry(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  std::printf("%d,%d %dx%d\n", x, y, attributes.width, attributes.height);
  return 0;
}

// The window that holds `window` directly below the root: a window manager's
// frame, or the window itself.
Window outermost(Display* display, Window window) {
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return window;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

int printFrame(Display* display, Window window) {
  const Window frame = outermost(display, window);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, frame, &attributes) == 0) return 1;
  const int border = attributes.border_width;
  std::printf("%d,%d %dx%d\n", attributes.x, attributes.y, attributes.width + 2 * border,
              attributes.height + 2 * border);
  return 0;
}

// The name of the running window manager, waiting up to `seconds` for one.
int printWindowManager(Display* display, double seconds) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  do {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1) {
      const Window manager = *reinterpret_cast<const Window*>(data);
      XFree(data);
      data = nullptr;
      if (XGetWindowProperty(display, manager, name, 0, 256, False, utf8, &type, &format, &count,
                             &after, &data) == Success &&
          data != nullptr && count > 0) {
        std::printf("%.*s\n", static_cast<int>(count), reinterpret_cast<const char*>(data));
        XFree(data);
        return 0;
      }
    }
    if (data != nullptr) XFree(data);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return 1;
}

int printIconSize(Display* display, Window window) {
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int result = 1;
  if (XGetWindowProperty(display, window, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count == 2) {
    const auto* size = reinterpret_cast<const unsigned long*>(data);
    std::printf("%lux%lu\n", size[0], size[1]);
    result = 0;
  }
  if (data != nullptr) XFree(data);
  return result;
}

int saveShot(int argc, char** argv, Window window, const char* file) {
  QGuiApplication application(argc, argv);
  const QPixmap shot = application.primaryScreen()->grabWindow(window);
  // A file named *.ppm gets the plain PPM format, which a test reads easily.
  const QString name = QString::fromLocal8Bit(file);
  const char* format = name.endsWith(QLatin1String(".ppm")) ? "PPM" : "PNG";
  return !shot.isNull() && shot.save(name, format) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  double waitSeconds = 10;
  if (argc > 3 && std::strcmp(argv[1], "--wait") == 0) {
    waitSeconds = std::atof(argv[2]);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  const bool shot = argc == 4 && std::strcmp(argv[1], "shot") == 0;
  const bool wm = argc == 2 && std::strcmp(argv[1], "wm") == 0;
  const bool other =
      argc == 3 && (std::strcmp(argv[1], "geometry") == 0 || std::strcmp(argv[1], "frame") == 0 ||
                    std::strcmp(argv[1], "icon") == 0);
  if (!shot && !wm && !other) {
    std::fprintf(stderr,
                 "usage: window-probe [--wait SECONDS] geometry|frame|icon TITLE | shot TITLE "
                 "FILE | wm\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window-probe: cannot open display\n");
    return 2;
  }
  if (wm) {
    const int found = printWindowManager(display, waitSeconds);
    if (found != 0) std::fprintf(stderr, "window-probe: no window manager\n");
    XCloseDisplay(display);
    return found;
  }
  const bool byId = std::strncmp(argv[2], "id:", 3) == 0;
  const Window window = byId ? Window(std::strtoul(argv[2] + 3, nullptr, 0))
                             : waitForWindow(display, argv[2], waitSeconds);
  int result = 1;
  if (window == None) {
    std::fprintf(stderr, "window-probe: no window titled \"%s\"\n", argv[2]);
  } else if (shot) {
    result = saveShot(argc, argv, window, argv[3]);
  } else if (std::strcmp(argv[1], "geometry") == 0) {
    result = printGeometry(display, window);
  } else if (std::strcmp(argv[1], "frame") == 0) {
    result = printFrame(display, window);
  } else {
    result = printIconSize(display, window);
  }
  XCloseDisplay(display);
  return result;
}

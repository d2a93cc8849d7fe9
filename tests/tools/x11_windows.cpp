/*
 * Finds windows by walking the X window tree and comparing titles. waitForWindow repeats
 * findWindow from the root window until a title matches or time runs out. findWindow recurses
 * through the children and asks windowTitle for the name of each viewable window it meets. Nothing
 * is cached between rounds, so a window that appears or changes its title is picked up by the next
 * one.
 */
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

std::string windowTitle(Display* display, Window window) {
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length 1024 counts 32-bit units, so at most 4096 bytes of a title are read.
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && type == utf8 && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  // Xlib may hand over a buffer even when the type or format does not fit, so it is freed outside
  // the check above.
  if (data != nullptr) XFree(data);
  if (!title.empty()) return title;
  XTextProperty text;
  if (XGetWMName(display, window, &text) != 0 && text.value != nullptr) {
    title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return title;
}

Window findWindow(Display* display, Window parent, const std::string& title) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, parent, &attributes) != 0 &&
      attributes.map_state == IsViewable && windowTitle(display, parent) == title) {
    return parent;
  }
  Window root = None;
  Window up = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return None;
  Window found = None;
  // The loop ends at the first match, but the child list is still freed below.
  for (unsigned int i = 0; i < count && found == None; ++i) {
    found = findWindow(display, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

namespace {

int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

Window waitForWindow(Display* display, const std::string& title, double seconds) {
  // Xlib's default handler ends the process on a protocol error, such as BadWindow for a window
  // destroyed between XQueryTree and the next request.
  XSetErrorHandler(ignoreError);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  Window window = None;
  // The search comes before the clock check, so even zero seconds gives one full search.
  while ((window = findWindow(display, DefaultRootWindow(display), title)) == None &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return window;
}

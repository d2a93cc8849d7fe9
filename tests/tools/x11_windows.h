#pragma once

// Finding a top-level window on the X display by its title, for the tools
// that drive the real program in the tests.

#include <X11/Xlib.h>

#include <string>

// The window's title: _NET_WM_NAME when set, else WM_NAME, else empty.
std::string windowTitle(Display* display, Window window);

// The first viewable window under `parent` (depth first, parent included)
// titled exactly `title`, or None. Frames of a window manager are searched
// through.
Window findWindow(Display* display, Window parent, const std::string& title);

// Waits up to `seconds` for such a window below the root; None if none came.
// Errors from windows that vanish meanwhile are ignored.
Window waitForWindow(Display* display, const std::string& title, double seconds);

#pragma once

// The window-system platform that Qt is to use, chosen before the
// application object exists. A Wayland compositor places a program's
// windows itself, so the centred main window and the wait message in the
// middle of the screen hold only through X: in a Wayland session with
// XWayland at hand the program runs as an X client, unless the user has
// named a platform. Without XWayland it runs as a Wayland client.

#include <QByteArray>

// The platform for a session whose environment holds these values of
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY (empty when unset): "xcb"
// where Wayland and X are both there and no platform is named, otherwise
// empty, which leaves the choice to Qt (the named platform, else the
// session's own).
QByteArray chosenPlatform(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay,
                          const QByteArray& display);

// Whether `display`, a value of DISPLAY, names a screen number that no X
// server has: one that libxcb reads as negative (past the largest int),
// which it lets through, and on which Qt's xcb crashes.
bool namesNoScreen(const QByteArray& display);

// Applies chosenPlatform() to this process's environment: sets
// QT_QPA_PLATFORM where it chooses one. Call before the application object
// is built. Where X is to be used and DISPLAY names no screen, ends the
// run with "Initialization errors" (endWithInitializationErrors()).
void choosePlatform();

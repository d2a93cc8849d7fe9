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

// Applies chosenPlatform() to this process's environment: sets
// QT_QPA_PLATFORM where it chooses one. Call before the application object
// is built.
void choosePlatform();

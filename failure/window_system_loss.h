#pragma once

// An X display that cannot be had or is lost (Linux). A DISPLAY that names
// no screen ends the run with "Initialization errors" before Qt would crash
// on it. A lost X connection: Qt's xcb platform ends the process with one
// line of its own and exit(1) when the connection breaks; the reporter's exit
// handler (reporter.h) then finds the connection in error and has the
// failure GUI/6021 written to the report file and standard error (no box can
// be shown without the display), or "Initialization errors" before the main
// window has been shown.

#include <QByteArray>

// Whether `display`, a value of DISPLAY, names a screen number that no X
// server has: one that libxcb reads as negative (past the largest int),
// which it lets through, and on which Qt's xcb crashes.
bool namesNoScreen(const QByteArray& display);

// Ends the run with "Initialization errors" where X is to be used and
// DISPLAY names no screen. Called once the platform is chosen, before the
// application object exists.
void checkDisplayScreen();

// Keeps the application's X connection for the exit handler; none on
// another platform. Called once the application object is set up.
void recordWindowSystemConnection();

// The error of the recorded connection (xcb_connection_has_error's code), 0
// while it has none or none was recorded. Only a field of the connection is
// read: async-signal-safe, and safe in an exit handler.
int windowSystemConnectionError() noexcept;

#pragma once

// A lost X connection (Linux). Qt's xcb platform ends the process with one
// line of its own and exit(1) when the connection breaks; the reporter's exit
// handler (reporter.h) then finds the connection in error and has the
// failure GUI/6021 written to the report file and standard error (no box can
// be shown without the display), or "Initialization errors" before the main
// window has been shown.

// Keeps the application's X connection for the exit handler; none on
// another platform. Called once the application object is set up.
void recordWindowSystemConnection();

// The error of the recorded connection (xcb_connection_has_error's code), 0
// while it has none or none was recorded. Only a field of the connection is
// read: async-signal-safe, and safe in an exit handler.
int windowSystemConnectionError() noexcept;

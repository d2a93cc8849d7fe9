#pragma once

// The edges of the window system that Qt leaves open. An X server that
// accepts the connection but never answers, or stops answering before the
// main window's first drawing is flushed to it (a shared-memory request it
// never got whole, say), would hold start-up forever: it gives up after a
// bounded wait with "Initialization errors", through the reporter. A main window
// destroyed by another client would leave a process with no window: the
// program ends as for a close. A lost connection, which Qt ends with one
// line of its own and exit code 1, is reported as a failure in the report
// file and on standard error (no box can be shown without the display).

// Before the application object: arms the bounded wait for start-up.
void armStartupWatchdog();

// Once the application object is set up: watches for the main window's
// destruction and for a lost connection.
void watchWindowSystem();

// Once the main window has been drawn (and flushed to the X server), or a
// report box waits for the user: start-up is over.
void disarmStartupWatchdog();

// The longest start-up may take up to the main window's first drawing.
inline constexpr unsigned StartupWaitSeconds = 10;

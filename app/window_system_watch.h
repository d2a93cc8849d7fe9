#pragma once

// The edges of the window system that Qt leaves open. An X server that
// accepts the connection but never answers would hold start-up forever: it
// gives up after a bounded wait with "Initialization errors". A main window
// destroyed by another client would leave a process with no window: the
// program ends as for a close. A lost connection, which Qt ends with one
// line of its own and exit code 1, is reported as a failure in the report
// file and on standard error (no box can be shown without the display).

// Before the application object: arms the bounded wait for start-up.
void armStartupWatchdog();

// Once the application object is set up: disarms the wait, and watches
// for the main window's destruction and for a lost connection.
void watchWindowSystem();

// The longest the application object may take to set itself up.
inline constexpr unsigned StartupWaitSeconds = 10;

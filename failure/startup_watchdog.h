#pragma once

// The bounded wait for start-up (Linux). An X server that accepts the
// connection but never answers, or stops answering before the main window's
// first drawing is flushed to it (a shared-memory request it never got
// whole, say), would hold start-up forever: start-up gives up after
// StartupWaitSeconds with "Initialization errors", through the reporter,
// from the alarm's signal handler.

// Before the application object: arms the wait.
void armStartupWatchdog();

// Once the main window has been drawn (and flushed to the X server), or a
// report box waits for the user: start-up is over.
void disarmStartupWatchdog();

// The longest start-up may take up to the main window's first drawing.
inline constexpr unsigned StartupWaitSeconds = 10;

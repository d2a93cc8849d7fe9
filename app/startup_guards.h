#pragma once

// What start-up does around the application object so that no limit of
// the system and no edge of the window system can hang the program or
// leave anything behind (qt_resource_limits.h, session_leftovers.h,
// window_system_watch.h), and how far it has come, which it tells the
// failure paths (error_handler.h: noteStartUp).

// Before the application object exists, after the default error handler.
void prepareStartUp();

// Right after the application object is set up.
void finishStartUp();

// Once MAIN has returned: the shutdown that follows (the application
// object's destruction, which talks to the X server) ends the process with
// `exitCode` after a bounded wait, even where the X server stops answering.
// Returns `exitCode`.
int boundShutdown(int exitCode);

#pragma once

// The program's one Qt message handler, installed by the default error
// handler before the application object is made; Qt's own handler still
// prints every message first. What it reports:
// - a fatal message while the application object is set up (no display to
//   connect to, a platform plugin that cannot be loaded): "Initialization
//   errors" instead of Qt's abort, through the reporter (on Windows, and
//   where no reporter runs, from this process, in the report box; on
//   Windows before Qt's own box about the plugin). Later fatal messages are
//   left to Qt, whose abort the crash handler reports;
// - a window whose drawing surface cannot be allocated (Linux), which Qt
//   only warns of and goes on drawing into nothing (resource_failures.h).

// Installs the handler. Called once, before the application object is made.
void installQtMessageHandler();

// Writes "Initialization errors" to the report file, shows it (while Qt can
// show no box, in Windows' own message box, elsewhere on standard error; on
// standard error when showing one fails for want of memory, the reserve
// freed first) and ends the process with exit code 1: through the reporter
// where one runs.
[[noreturn]] void reportInitializationErrors();

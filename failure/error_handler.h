#pragma once

// The program's default error handler, installed once at the very start and
// in force to the end. Every failure that reaches it is reported the same
// way: the report text goes to "Error.txt" beside the executable and to a
// topmost box, and the program then ends with exit code 1. It also sets up
// the three reports that bypass it: initialization errors, exhausted memory
// and crashes.
//
// Which failure goes which way (docs/failures.md has the whole
// table):
// - an exception that reaches the handler: reported here, in the program;
// - a crash, an abort, exhausted memory, a thread that cannot start, an
//   exit() before any report (Xlib's), a start-up that does not reach the
//   main window's first drawing: handed to the reporter (reporter.h), a
//   process forked first thing, whose crash-report tool writes the whole
//   report and shows its boxes with the starting environment and limits;
// - a fatal Qt message during start-up: "Initialization errors" from here
//   (initialization_guard.h);
// - a lost X connection: reportLostWindowSystem(), which
//   app/window_system_watch.h calls on Qt's message of it; before the main
//   window has been shown, "Initialization errors" through the reporter.

#include <exception>
#include <string>
#include <string_view>

// Starts the reporter, then installs the handler, the initialization guard,
// the report of exhausted memory and the crash handler. Call first thing in
// main(), before the application object exists. A second call does nothing.
void installDefaultErrorHandler();

// The handler itself: reports `failure` (a GuiError with its own record, any
// other exception as an uncaught one, std::bad_alloc as exhausted memory,
// which does not return). Returns once the user has confirmed the box; the
// caller then ends the program.
void handleFailure(std::exception_ptr failure);

// Writes `text` to the report file and shows it in the report box.
void deliverReport(std::string_view text);

// The window system's connection is lost (`message` is Qt's line): the
// failure GUI/6021 goes to the report file and standard error (no box can
// be shown without the display), and the process ends with exit code 1.
[[noreturn]] void reportLostWindowSystem(const std::string& message);

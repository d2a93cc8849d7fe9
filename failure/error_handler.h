#pragma once

// The failure paths' one entry point: the program's default error handler,
// installed once at the very start and in force to the end, with every
// report that bypasses it. A failure that reaches the handler is reported
// the same way: the report text goes to "Error.txt" beside the executable
// and to a topmost box, and the program then ends with exit code 1.
//
// Which failure goes which way (docs/failures.md has the whole table):
// - an exception that reaches the handler: reported here, in the program;
// - a crash, an abort (a fatal Qt message after start-up among them):
//   handed to the reporter (reporter.h), a process of its own
//   (pbroj-reporter) started first thing, whose crash-report tool writes
//   the whole report and shows its boxes with the starting environment and
//   limits (crash_handler.h);
// - exhausted memory: a failing operator new (memory_reserve.h), a drawing
//   surface that cannot be had (resource_failures.h, on the one Qt message
//   it has), a fault while no memory is left: the reporter;
// - a thread that cannot start, seen by the process-wide pthread_create
//   (thread_signal_stack.h, resource_failures.h): the reporter,
//   "Initialization errors" until Qt's threads are started, exhausted
//   memory after;
// - a fatal Qt message while the application object is set up: the one Qt
//   message handler (qt_message_handler.h), "Initialization errors"
//   through the reporter;
// - a start-up that does not reach the main window's first drawing in time
//   (startup_watchdog.h): "Initialization errors" through the reporter;
// - an exit() before any report (Xlib's, Qt's when the X connection breaks):
//   the reporter, from the exit handler: "Initialization errors" before the
//   main window has been shown; after it GUI/6021, to the report file and
//   standard error, when the X connection is in error
//   (window_system_loss.h), else the crash report.
// - a crash signal that no handler saw (the kernel's default action): the
//   reporter, as the program's end of its socket closes (reporter.h);
// Nothing of app/ reports a failure: start-up only says how far it has come
// (noteStartUp).

#include <exception>
#include <string_view>

// Starts the reporter, then installs the handler, the one Qt message
// handler, the report of exhausted memory and the crash handler. Call first
// thing in main(), before the application object exists. A second call does
// nothing.
void installDefaultErrorHandler();

// How far start-up has come, which decides how a failure is reported.
enum class StartUp {
  Begins,            // the platform chosen, before the application object: DISPLAY is
                     // checked and the start-up watchdog armed
  QtThreadsStarted,  // the application object is set up and Qt's threads started
  MainWindowShown,   // an exit without a report is no start-up failure from now on
  Over,              // the main window's first drawing is flushed: the watchdog ends
};
void noteStartUp(StartUp stage);

// The handler itself: reports `failure` (a GuiError with its own record, any
// other exception as an uncaught one, std::bad_alloc as exhausted memory,
// which does not return). Returns once the user has confirmed the box; the
// caller then ends the program.
void handleFailure(std::exception_ptr failure);

// Writes `text` to the report file and shows it in the report box.
void deliverReport(std::string_view text);

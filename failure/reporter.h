#pragma once

// The reporter: pbroj-reporter (reporter_process/), a small executable of
// the program's own without Qt, installed beside it and started first thing
// in main(), before Qt and before anything else that can fail. It gets the
// environment and limits the program was started with, a page set aside for
// a report (a memory file mapped by both) and its end of a socket pair, and
// waits there. A failure that the failing process cannot report safely
// itself is handed to it: the failing process only puts the report's kind
// and the crash record into the page, sends one byte and waits for the
// answer; the reporter runs the crash-report tool (pbroj-crash-report,
// beside the executable) with the starting environment and limits, which
// writes the whole report to the report file and shows its boxes, and
// answers once the tool has ended. The failing process then ends with its
// exit code. Where the reporter names the program's procedures itself
// (exhausted memory when the tool cannot be run, and GUI/6021 below), it
// reads them from the program's executable file, as the tool does.
//
// The reporter's process is made with a clone that shares the program's
// memory only until the reporter's exec (reporter_launch.h), which main()
// does not wait for: it goes on with the program's start-up while the
// reporter's executable is loaded. The socket pair and the page exist
// before that process does: a report handed over before the reporter is up
// waits on the socket until it is. Where the reporter cannot be started (a
// process limit, its file missing), the failing process runs the tool
// itself, with its own environment and limits.
//
// A program whose process is ended by a crash signal that no handler saw
// (the kernel's default action for a fault whose signal is blocked, or that
// has no stack left to run the handler on) is reported by the reporter once
// the program's end of the socket closes: "Initialization errors" before
// the main window has been shown, the crash report after. How the process
// ended is learnt from /proc while the process is there and, on Linux 6.15
// and later, from a pidfd once its parent has waited for it.
//
// A program that calls exit() before it has reported anything (Xlib ends
// the process that way when the X connection breaks while Qt opens it) is
// reported from the exit handler the same way: "Initialization errors"
// before the main window has been shown, the crash report after; and an
// exit after the main window has been shown whose X connection is in error
// (Qt's xcb platform ends the process so when the connection breaks,
// window_system_loss.h) is the failure GUI/6021, which the reporter writes
// itself to the report file and standard error (without a reporter, this
// process does).
//
// The reporter ends when the program does: it reads end-of-file on the
// socket once the program's end is closed, whether the program ended
// normally, was killed or exited, and then ends the tool it may be running
// and itself (after a crash that no handler saw, once the boxes of its
// report have been closed).

#include <cstddef>

enum class Claim { Claimed, OwnReportUnderWay };

// Claims the run's one report that ends the process for this thread. While
// another thread's report is under way (the watchdog's "Initialization
// errors" while the tool's boxes wait, say, or a crash's), a failure of this
// thread is not a second report: this thread waits here until the first one
// ends the process. OwnReportUnderWay: a failure within this thread's own.
// Async-signal-safe; reportCrash() and the reporter's other entries claim
// it themselves.
Claim claimReport() noexcept;

// Starts the reporter. Called once, first thing in main(), after
// setReportDirectory(); a second call does nothing.
void startReporter();

// The main window has been shown: an exit without a report is now a crash.
void noteMainWindowShown() noexcept;

// The program ends as it should, with `exitCode`, which comes back. Called
// where main() returns.
int endRun(int exitCode) noexcept;

// Reports a crash on `signal` whose crash record (crash_record.h) is
// `record`: through the reporter when it runs, else by running the
// crash-report tool from here. Returns once the report is over. Either way
// the crash's first line goes to standard error when the tool could not
// finish the report. Async-signal-safe; for the crash handler.
void reportCrash(int signal, const char* record, std::size_t length) noexcept;

// Hands the report of exhausted memory, naming the innermost of the
// program's procedures in the crash record `record`, to the reporter and
// waits until it is over; false, with nothing reported, when there is no
// reporter or it could not run the tool. Async-signal-safe.
bool reportExhaustedMemoryThroughReporter(const char* record, std::size_t length) noexcept;

// Reports "Initialization errors" through the reporter (or, without one,
// to the report file and standard error) and ends the process with exit
// code 1. Async-signal-safe; for the start-up watchdog.
[[noreturn]] void endWithInitializationErrors() noexcept;

// Hands "Initialization errors" to the reporter and waits until it is
// over; false, with nothing reported, when there is no reporter. The
// caller then ends the process with exit code 1. Async-signal-safe.
bool handOverInitializationErrors() noexcept;

// The crash-report tool's path, empty when it does not fit.
const char* crashReportToolPath() noexcept;

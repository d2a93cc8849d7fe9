#include "reporter.h"

#include <unistd.h>

// On Windows the crash watcher (crash_handler_win.cpp), a thread made at
// start-up with a stack of its own, runs the crash-report tool: no reporter
// process is started there, and nothing in the Windows
// build ends the process behind the program's back the way Xlib's exit()
// does on X.
void startReporter() {}

// The crash watcher ends the process at once (TerminateProcess): no other
// report waits on it.
Claim claimReport() noexcept { return Claim::Claimed; }

void noteMainWindowShown() noexcept {}

int endRun(int exitCode) noexcept { return exitCode; }

void reportCrash(int, const char*, std::size_t) noexcept {}

bool reportExhaustedMemoryThroughReporter(const char*, std::size_t) noexcept { return false; }

void endWithInitializationErrors() noexcept { _exit(1); }

// The program reports "Initialization errors" itself (qt_message_handler.h).
bool handOverInitializationErrors() noexcept { return false; }

const char* crashReportToolPath() noexcept { return ""; }

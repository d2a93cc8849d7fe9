#pragma once

// Crashes: an invalid memory access, an illegal instruction, an arithmetic
// fault, a bus error, a stack overflow, a breakpoint trap (GLib's fatal
// errors) or a forbidden system call, and an abnormal end (abort(), which
// std::terminate and Qt's fatal messages end in). The signal handler runs on
// a stack of its own, on whichever thread crashed, and does only
// async-signal-safe things that need no memory: it records where the
// executable was active, hands that to the reporter (reporter.h), which has
// the crash-report tool write and show the whole report, waits for it, and
// ends the process at once. While it waits, SIGTERM, SIGINT, SIGHUP and
// SIGQUIT end the process, and the reporter then ends the tool.

#include <cstddef>
#include <string_view>

#include "call_stack.h"

// The crash-report tool's file name; it lies in the executable's directory.
inline constexpr std::string_view CrashReportToolName = "pbroj-crash-report";

// Installs the handler for SIGSEGV, SIGILL, SIGFPE, SIGBUS, SIGABRT, SIGTRAP
// and SIGSYS, and an alternate signal stack for this thread and every later
// one, and ignores SIGPIPE. Needs startReporter() first. Called once at
// start-up.
void installCrashHandler();

// The crash record (crash_record.h) of the return addresses on `stack` that
// lie in the executable, in `out` (at most `capacity` bytes); its length.
// Async-signal-safe; needs installCrashHandler() first.
std::size_t crashRecordOf(const RawStack& stack, char* out, std::size_t capacity) noexcept;

// The exit code after a crash on signal `signal`: 128 plus its number.
constexpr int crashExitCode(int signal) { return 128 + signal; }

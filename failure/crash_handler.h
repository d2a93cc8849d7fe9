#pragma once

// Crashes: an invalid memory access, an illegal instruction, an arithmetic
// fault, a bus error or a stack overflow. The signal handler runs on a stack
// of its own and does only async-signal-safe things: it writes "General
// Protection Fault." and a line break to the report file, records where the
// executable was active, hands that to the crash-report tool installed
// beside the executable, waits for it, and ends the process at once.

#include <string_view>

// The crash-report tool's file name; it lies in the executable's directory.
inline constexpr std::string_view kCrashReportToolName = "pbroj-crash-report";

// Installs the handler for SIGSEGV, SIGILL, SIGFPE and SIGBUS with its
// alternate stack. Needs setReportDirectory() first. Called once at start-up.
void installCrashHandler();

// The exit code after a crash on signal `signal`: 128 plus its number.
constexpr int crashExitCode(int signal) { return 128 + signal; }

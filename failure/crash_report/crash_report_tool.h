#pragma once

// The crash-report tool's work (crash_report_tool.cpp has its arguments):
// the tool pbroj-crash-report is only this. On Windows the program's own
// executable can do the same work when the tool beside it cannot be run
// (it is missing, or cannot be started from its path): the crash watcher
// then starts the executable afresh with CrashReportToolArgument and the
// crashed executable's path, and the default error handler hands such a
// run to runCrashReportTool() before anything else.

#include <string_view>

// The argument that makes the program's own executable the crash-report tool.
inline constexpr std::string_view CrashReportToolArgument = "--crash-report";

#ifdef _WIN32
// Whether this process was started with CrashReportToolArgument.
bool startedAsCrashReportTool();
#endif

// Writes and shows the report the arguments ask for; the exit code.
int runCrashReportTool(int argc, char** argv);

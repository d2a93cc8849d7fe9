#pragma once

// Names and line numbers for the places of a crashed process, read from the
// debug information of its executable file. Runs in the crash-report tool,
// never in the crashed process, where no symbol look-up may run.

#include <string>
#include <vector>

#include "crash_record.h"
#include "report_text.h"

// The program's own procedures among `frames` of the executable image at
// `executablePath` (a file, or /proc/PID/exe of a running process),
// innermost first, out to and including MAIN, each with the line being
// executed. Frames without debug information or outside the program's
// source tree are left out; an unreadable file gives an empty list.
std::vector<CallLine> symbolizeCrash(const std::string& executablePath,
                                     const std::vector<CrashFrame>& frames);

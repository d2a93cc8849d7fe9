#pragma once

// The reports the reporter makes itself, to the report file and standard
// error, naming the program's procedures from its executable file as the
// crash-report tool does.

#include <cstddef>
#include <string>

// The report of exhausted memory, naming the innermost of the program's
// procedures in the crash record `record`, for when the tool could not be
// run. False when it could not be made.
bool reportExhaustedMemoryWithoutTool(const std::string& programFile, const char* reportFile,
                                      const char* record, std::size_t length, bool first);

// A lost X connection whose error is `error` (GUI/6021), with the
// program's procedures in `record`: no box can be shown without the
// display, and the program's process may have no descriptor left to open
// the file with (what it was short of may have broken the connection).
// False when it could not be made.
bool reportLostConnection(const std::string& programFile, const char* reportFile, int error,
                          const char* record, std::size_t length, bool first);

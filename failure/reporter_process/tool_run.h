#pragma once

// Running the crash-report tool (pbroj-crash-report) for a report, from the
// reporter or, where no reporter runs, from the failing process itself.
// Async-signal-safe: it allocates nothing.

#include <cstddef>

// Where a report goes: the tool's path, the decimal pid of the process it
// reports on and the report file.
struct ToolTarget {
  const char* tool;
  const char* programId;
  const char* reportFile;
};

enum class ToolEnd { Finished, NotRun, Failed, ProgramGone };

// Runs the tool with `arguments` (its path first, then its own arguments)
// and `input` on its standard input and waits for it. While it runs, an
// end-of-file on `watched` (the program's socket, when not -1) means the
// program has ended: the tool is ended too. The tool gets this process's
// environment and limits.
ToolEnd runTool(char* const* arguments, const char* input, std::size_t length, int watched);

// Runs the tool for the report of a crash on `signal` (0: an exit without a
// report after start-up) or, with `initialization`, for "Initialization
// errors", and does what is left of the report when the tool could not:
// the whole text to the report file when it never ran, the first line to
// standard error when it did not finish. `first`: the run's first report.
ToolEnd reportThroughTool(const ToolTarget& target, bool initialization, int signal,
                          const char* record, std::size_t length, bool first, int watched);

// `number` in decimal into `out`, which holds at least 12 bytes.
void formatDecimal(int number, char* out);

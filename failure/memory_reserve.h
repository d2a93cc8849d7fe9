#pragma once

// Exhausted memory, the one failure the program cannot recover from: its
// report names the innermost of the program's procedures and goes piece by
// piece to the report file and the boxes, and the program then ends at once
// with exit code 1, without the ordinary shutdown. On Linux the failing
// process only hands its return addresses to the reporter (reporter.h),
// whose crash-report tool names the procedure and shows the pieces in a
// process of its own that has memory: no reserve is kept. On Windows, and
// where the reporter cannot run the tool, the report is made here; on
// Windows a reserve of memory is kept for it from start-up on and freed
// first.

#include "call_stack.h"

// Makes every failing operator new report exhausted memory, and on Windows
// commits the reserve. Called once at start-up.
void installMemoryReserve();

// Gives the reserve back to the system (Windows); does nothing the second
// time, nor on Linux.
void releaseMemoryReserve() noexcept;

// Whether the system would give no more memory now: a mapping of a
// megabyte is refused. Async-signal-safe.
bool memoryIsExhausted() noexcept;

// Reports exhausted memory, naming the innermost of the program's
// procedures on `stack` (or "???"): through the reporter, else (the reserve
// freed first) piece by piece to the report file and each piece but the
// line breaks to a box of its own. Ends the process with exit code 1.
[[noreturn]] void reportExhaustedMemory(const RawStack& stack);

#pragma once

// Exhausted memory, the one failure the program cannot recover from. A small
// reserve is kept from start-up on; when an allocation fails it is freed so
// that the report can still be written and shown, and the program then ends
// at once with exit code 1, without the ordinary shutdown.

#include "call_stack.h"

// The number and description that the report of exhausted memory gives.
inline constexpr int ExhaustedMemoryNumber = 12;  // ENOMEM
inline constexpr const char* ExhaustedMemoryDescription = "Memoria agotada";

// Maps the reserve (address space and commit charge, no pages yet) and makes
// every failing operator new report exhausted memory. Called once at
// start-up.
void installMemoryReserve();

// Makes the reserve's pages resident, so that it holds real memory; some
// 9 ms of page faults, so called from the event loop once the main window is
// on screen. Does nothing the second time or once the reserve is released.
void makeMemoryReserveResident() noexcept;

// Gives the reserve back to the system; does nothing the second time.
void releaseMemoryReserve() noexcept;

// Whether the system would give no more memory now: the reserve is still
// held and a mapping of a megabyte is refused. Async-signal-safe.
bool memoryIsExhausted() noexcept;

// Whether the system refuses a mapping of a megabyte now, reserve or not.
// Async-signal-safe.
bool systemRefusesMemory() noexcept;

// Whether the report of exhausted memory has begun. Async-signal-safe.
bool exhaustedMemoryIsReported() noexcept;

// The report of exhausted memory could not go on (it crashed or aborted
// for want of memory itself): ends the process with exit code 1 and a last
// line on standard error, as when one of its own allocations fails.
// Async-signal-safe.
[[noreturn]] void endExhaustedMemoryReport() noexcept;

// Frees the reserve, writes the report of exhausted memory piece by piece to
// the report file and each piece but the line breaks to a box of its own,
// naming the innermost of the program's procedures on `stack` (or "???"),
// and ends the process with exit code 1. Does not return.
[[noreturn]] void reportExhaustedMemory(const RawStack& stack);

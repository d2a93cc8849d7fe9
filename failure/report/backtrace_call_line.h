#pragma once

// What libbacktrace knows of one address of the program's own image: the
// crash-report tool and the Windows call stack read call lines this way.

#include <backtrace.h>

#include <cstdint>
#include <optional>

#include "report_text.h"

// An error callback for libbacktrace that ignores the error: an address it
// cannot place just gets no call line.
void ignoreBacktraceError(void* data, const char* message, int number);

// The call line of `address`, an address as the debug information of the
// image that `state` reads expects it: the function the code was compiled
// into (the outermost of any inlined there), named as the reports name
// procedures, with its line. Nothing when the address has no function or
// its source lies outside this program's own.
std::optional<CallLine> ownCallLineAt(backtrace_state* state, std::uintptr_t address);

#pragma once

// Where the last C++ exception of this thread was thrown. By the time a
// failure is caught its stack is unwound, so every throw of the program
// records the call stack it starts from; the failure handler reads it.

#include "call_stack.h"

// The call stack at the last throw of this thread, from the procedure that
// threw outwards; empty before the first throw. A rethrow keeps the stack of
// the original throw, and so does a throw while an exception unwinds.
const RawStack& lastThrowStack() noexcept;

#pragma once

// Qt under exhausted resources (Linux). Qt starts a few threads of its own
// (the X event reader, the session-bus connection of the accessibility
// bridge, the painter's worker in the global thread pool) and waits forever
// for one that could not be started; and a window whose drawing surface
// cannot be allocated draws into nothing. Both end the program with a
// report, through the reporter: "Initialization errors" while Qt's threads
// are being started, the report of exhausted memory afterwards.

#include "call_stack.h"

// Qt's threads have all been started (app/qt_resource_limits.h): from now on
// a failure of these is exhausted memory, no initialization error.
void endResourceStartUp() noexcept;

// A thread could not be started (the system refused it for want of memory
// or processes, or there was no memory for its start): reported at once,
// naming the innermost of the program's procedures on `stack`, on whichever
// thread asked for it. The process-wide pthread_create
// (thread_signal_stack.h) calls this.
[[noreturn]] void reportThreadNotStarted(const RawStack& stack);

// A drawing surface could not be allocated (the one Qt message handler
// sees Qt's warning of it): the report of exhausted memory waits for the
// event loop, since Qt goes on; during start-up, or off the main thread,
// "Initialization errors" at once. A second surface that fails adds nothing.
void reportDrawingSurfaceFailure();

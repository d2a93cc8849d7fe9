#pragma once

// An alternate signal stack for every thread of the process, so that the
// crash handler can run even where a thread's own stack has overflowed: the
// thread that installs it gets one at once, and every thread started later
// through pthread_create (Qt's threads among them) gets one of its own when
// it starts, freed when it ends. A thread that has one already keeps it.
// A thread that cannot be started is reported where it is asked for
// (resource_failures.h).

// Gives the calling thread its stack and every later thread its own. Called
// once at start-up, from the crash handler's installation.
void installThreadSignalStack();

#pragma once

// Qt under tight limits of the system. The program runs on one thread, but
// Qt starts a few of its own: the X event reader, the session-bus
// connection of the accessibility bridge and the painter's worker in the
// global thread pool. When the address space, the data size or the number
// of processes is exhausted, starting one fails, and Qt then waits for it
// forever. So the threads take small stacks and all of them are started
// while the program starts up; one that cannot be started is reported by
// failure/ where it is asked for (resource_failures.h).

// Before the application object: small default stacks and one malloc arena.
void prepareQtResources();

// Right after the application object: starts Qt's remaining threads (the
// accessibility bridge's, the painter's one worker, kept for the run).
void startQtThreads();

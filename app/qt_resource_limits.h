#pragma once

// Qt under tight limits of the system. The program runs on one thread, but
// Qt starts a few of its own: the X event reader, the session-bus
// connection of the accessibility bridge and the painter's worker in the
// global thread pool. When the address space, the data size or the number
// of processes is exhausted, starting one fails, and Qt then waits for it
// forever. So the threads take small stacks, all of them are started while
// the program starts up, and a thread that cannot be started ends the
// program with a report instead of a wait: "Initialization errors" during
// start-up, the report of exhausted memory afterwards, through the reporter
// (a box of this process would need the part of Qt being made). A window whose
// drawing surface cannot be allocated is reported as exhausted memory too,
// where Qt would only warn and go on drawing into nothing.

// Before the application object: small default stacks, one malloc arena,
// and the watch for Qt's messages of exhausted resources.
void prepareQtResources();

// Right after the application object: starts Qt's remaining threads (the
// accessibility bridge's, the painter's one worker, kept for the run).
void startQtThreads();

// Start-up is over: from now on a failure is no initialization error.
void endQtStartUp();

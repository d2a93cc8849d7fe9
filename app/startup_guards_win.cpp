#include "startup_guards.h"

// Start-up's guards against the X server, the session bus and the limits of
// a POSIX process have no counterpart on Windows, whose window system is part
// of the process and whose threads take the stack their creator asks for.
void prepareStartUp() {}

void finishStartUp() {}

int boundShutdown(int exitCode) { return exitCode; }

#pragma once

// A start-up that cannot set itself up. Qt ends the process with an abort
// when, for example, there is no display to connect to or its platform
// plugin cannot be loaded; instead the program reports "Initialization
// errors" (in the report box; on Windows, before Qt's own box about the
// plugin) and ends with exit code 1 before its entry procedure runs. Later
// fatal messages of Qt are left to Qt.

// Installs the guard; Qt's own messages still reach the handler that was
// installed before. Called once, before the application object is made.
void installInitializationGuard();

// Writes "Initialization errors" to the report file, shows it (while Qt can
// show no box, in Windows' own message box, elsewhere on standard error; on
// standard error when showing one fails for want of memory, the reserve
// freed first) and ends the process with exit code 1.
[[noreturn]] void reportInitializationErrors();

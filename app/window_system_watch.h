#pragma once

// A main window destroyed by another client would leave a process with no
// window: the program ends as for a close. (The window system's failures,
// an X server that never answers and a lost connection, are failure/'s:
// startup_watchdog.h, window_system_loss.h.)

// Once the application object is set up: watches for the main window's
// destruction.
void watchWindowSystem();

#pragma once

// The entry procedure: with the application object in place, it sets up the
// program, creates the main window (which builds the directory) and runs the
// event loop until the window is closed.

void MAIN();

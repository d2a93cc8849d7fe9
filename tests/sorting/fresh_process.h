#pragma once

// Runs a test row in a process of its own. The sort toggle is program-wide
// and never reset, so every sequence of header clicks must begin in a
// program that has just started: the test re-launches its own executable
// for the current function and data row and passes when that child passes.

// True in a child started by runInFreshProcess, false in the parent.
bool inFreshProcess();

// Runs the current test function with the current data row (if any) in a
// new process of this executable and fails, showing the child's output,
// unless the child ran that very row and passed it.
void runInFreshProcess();

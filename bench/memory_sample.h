#pragma once

// What the two memory soaks of the main window sample, and the one state
// they sample it in, so that figures taken at different points of a run
// compare.

class TFQEL;

// The resident set size of this process in KiB, from /proc/self/statm; 0
// when it cannot be read.
long residentKiB();

// The bytes the program holds from the C heap, in KiB: what is allocated and
// not yet freed, whether in the main heap or mapped on its own.
long heapInUseKiB();

// Brings `window` to its design sizes, handles what that queued, and gives
// free heap pages back to the system.
void settle(TFQEL* window);

#pragma once

// Counts the heap allocations of the directory benchmark binary: it
// replaces the global operator new, so every allocation of the process,
// whoever makes it, goes through the counter. Single-threaded use only.

// Returns the number of allocations made since the program started.
long allocationCount();

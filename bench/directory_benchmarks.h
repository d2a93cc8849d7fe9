#pragma once

// The figures of the directory benchmark binary, each registered as a pair
// "WHAT/ours" and "WHAT/reference" so that the reporter can print ratios.

#include "directory_row.h"

// The build with its initial sort, and the lookups that find nothing.
void registerBuildAndLookupBenchmarks();

// Each column's sort in both directions, with predicate-call and
// allocation counters.
void registerSortBenchmarks();

// Returns the directory in its start-up order: DEFQEL, then the sort by
// postal number.
Directory startOrderDirectory();

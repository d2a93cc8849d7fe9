#pragma once

// The direction of the next column sort, shared by all columns: false means
// ascending. It starts false before any window exists and every sort
// negates it; nothing resets it.
extern bool SORT_TOGGLE;

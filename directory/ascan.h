#pragma once

// ASCAN, the linear search through an array that the lookups use: it tries
// the elements in order and names the first one that a predicate accepts.
// Positions count from 1, so 0 is free to mean "none".

// The 1-based position of the first element of `array` for which `pred`
// yields true, trying the elements in order from the first and stopping at
// the match; 0 when no element matches, an empty array included. `pred` is
// called with each element (by const reference) until it first holds.
template <class Array, class Pred>
int ASCAN(const Array& array, Pred pred) {
  int position = 0;
  for (const auto& element : array) {
    ++position;
    if (pred(element)) return position;
  }
  return 0;
}

#pragma once

// ASORT, the in-place array sort with a caller-supplied predicate. It is a
// particular quicksort whose every step is fixed, so that the order it
// leaves among elements with equal keys is always the same for the same
// input order; it is not stable. Elements are moved, never copied.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace asort_detail {

// Sorts elements lo to hi (0-based, inclusive) of `array`. The pivot is
// taken out of the middle and element lo moved into the hole; the scans
// ask less(candidate, pivot) and less(pivot, candidate); the smaller part
// is sorted by recursion and the larger one by the loop, so the recursion
// depth stays below log2 of the element count.
template <class T, class Less>
void sortRange(std::vector<T>& array, std::ptrdiff_t lo, std::ptrdiff_t hi, Less& less) {
  while (lo < hi) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    T pivot = std::move(array[mid]);
    if (mid != lo) array[mid] = std::move(array[lo]);
    std::ptrdiff_t i = lo + 1;
    std::ptrdiff_t j = hi;
    for (;;) {
      while (i < j && less(array[i], pivot)) ++i;
      while (i <= j && less(pivot, array[j])) --j;
      if (j <= i) break;
      using std::swap;  // an element type may bring a cheaper swap of its own
      swap(array[i], array[j]);
      ++i;
      --j;
    }
    if (j != lo) array[lo] = std::move(array[j]);
    array[j] = std::move(pivot);
    if (j - lo <= hi - j) {
      sortRange(array, lo, j - 1, less);
      lo = j + 1;
    } else {
      sortRange(array, j + 1, hi, less);
      hi = j - 1;
    }
  }
}

}  // namespace asort_detail

// Sorts `count` elements of `array` from the 1-based position `start` in
// place: an element goes before another when less(it, other) holds. A start
// of 0 or below means 1; a count of 0 or below means up to the end, and a
// count reaching past the end is cut there; a start beyond the end sorts
// nothing. Returns `array`.
template <class T, class Less>
std::vector<T>& ASORT(std::vector<T>& array, int start, int count, Less less) {
  const auto size = static_cast<std::ptrdiff_t>(array.size());
  const std::ptrdiff_t lo = start <= 0 ? 0 : std::ptrdiff_t{start} - 1;
  if (lo >= size) return array;
  const std::ptrdiff_t hi = count <= 0 ? size - 1 : std::min(size - 1, lo + count - 1);
  asort_detail::sortRange(array, lo, hi, less);
  return array;
}

// Sorts the whole of `array` in place with `less`; returns `array`.
template <class T, class Less>
std::vector<T>& ASORT(std::vector<T>& array, Less less) {
  return ASORT(array, 1, 0, std::move(less));
}

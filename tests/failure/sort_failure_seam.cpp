// Test builds only: the column sort behind a header click fails inside
// ASORT, while the wait message is up. This file takes the place of the
// program's own column sort at link time (it defines sortByColumn, so the
// library's is never linked in). PBROJ_TEST_FAIL selects the failure:
// "throw" throws from the sort's comparison; "memory" asks there for more
// memory than there is, which the program reports as unrecoverable. Its
// boxes, and those of the crash-report tool beside it, are reported by
// box_positions.cpp and left for real input to confirm. The shipped program
// has nothing of this.

#include <QByteArray>
#include <QtGlobal>
#include <new>
#include <stdexcept>

#include "asort.h"
#include "column_sort.h"
#include "sort_keys.h"

[[gnu::noinline]] void failInSort() {
  if (qgetenv("PBROJ_TEST_FAIL") == "memory") {
    volatile std::size_t huge = std::size_t(1) << 60;
    ::operator delete(::operator new(huge));  // at: failInSort
  }
  throw std::runtime_error("sort");  // at: failInSort
}

// Sorts a copy of the rows, so that the rows the list shows stay whole
// while the failure is reported over it.
void sortByColumn(Directory& directory, int column, bool) {
  Directory rows = directory;
  int calls = 0;
  ASORT(rows, [&](const DirectoryRow& a, const DirectoryRow& b) {
    if (++calls == 100) failInSort();
    return textKeyLess(a.field(column), b.field(column));
  });
}

#include "column_sort.h"

#include "asort.h"
#include "postal_directory.h"
#include "sort_keys.h"

namespace {

// One lambda per case, so that ASORT is instantiated with a predicate the
// compiler can inline; the keys are read from the rows on every call. The
// ascending postal-number sort is the start-up sort, sortByPostalNumber.
void sortByPostalNumberColumn(Directory& directory, bool descending) {
  if (descending) {
    ASORT(directory, [](const DirectoryRow& a, const DirectoryRow& b) {
      return postalNumberValue(a) > postalNumberValue(b);
    });
  } else {
    sortByPostalNumber(directory);
  }
}

void sortByTextColumn(Directory& directory, int column, bool descending) {
  if (descending) {
    ASORT(directory, [column](const DirectoryRow& a, const DirectoryRow& b) {
      return textKeyGreater(a.field(column), b.field(column));
    });
  } else {
    ASORT(directory, [column](const DirectoryRow& a, const DirectoryRow& b) {
      return textKeyLess(a.field(column), b.field(column));
    });
  }
}

}  // namespace

void sortByColumn(Directory& directory, int column, bool descending) {
  if (column == 1)
    sortByPostalNumberColumn(directory, descending);
  else if (column == 2 || column == 3)
    sortByTextColumn(directory, column, descending);
  // Any other column has no field to key on; the order stays as it is.
}

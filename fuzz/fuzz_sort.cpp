// Fuzz target for the sorting: a sequence of header clicks chosen by the
// input sorts the directory in turn ascending and descending; after every
// click the directory must hold the same rows with the same texts, each
// once, in an order that the click's predicate accepts. Then ASORT itself
// sorts a small array over any start and count: the range is ordered, the
// rest untouched, nothing lost.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "asort.h"
#include "column_sort.h"
#include "fuzz_input.h"
#include "postal_directory.h"
#include "soak_reference.h"

namespace {

const Directory& builtDirectory() {
  static const Directory built = [] {
    DEFQEL();
    sortByPostalNumber(*APTTBROJ);
    return *APTTBROJ;
  }();
  return built;
}

[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qPrintable(what));
  std::abort();
}

void clickSequence(FuzzInput& input) {
  static const SoakReference reference(builtDirectory());
  Directory directory = builtDirectory();
  bool descending = false;
  for (int clicks = input.below(17); clicks > 0; --clicks) {
    const int column = input.below(3) + 1;
    sortByColumn(directory, column, descending);
    if (const QString fault = reference.checkPermutation(directory); !fault.isEmpty()) fail(fault);
    if (const QString fault = SoakReference::checkOrder(directory, column, descending);
        !fault.isEmpty())
      fail(fault);
    descending = !descending;
  }
}

void smallArray(FuzzInput& input) {
  std::vector<int> array(input.below(40));
  for (int& element : array) element = input.below(8);  // few values: many equal keys
  const int start = input.below(50) - 5;
  const int count = input.below(50) - 5;
  const bool descending = input.byte() & 1;
  const std::vector<int> before = array;
  ASORT(array, start, count, [descending](int a, int b) { return descending ? a > b : a < b; });
  const int size = static_cast<int>(array.size());
  const int first = std::max(start, 1) - 1;
  const int last = first >= size ? first - 1
                   : count <= 0  ? size - 1
                                 : std::min(size, first + count) - 1;
  for (int n = 0; n < size; ++n)
    if ((n < first || n > last) && array[n] != before[n])
      fail(QStringLiteral("ASORT from %1 for %2 changed element %3 outside its range")
               .arg(start)
               .arg(count)
               .arg(n + 1));
  for (int n = first + 1; n <= last; ++n)
    if (descending ? array[n] > array[n - 1] : array[n] < array[n - 1])
      fail(QStringLiteral("ASORT from %1 for %2 left element %3 out of order")
               .arg(start)
               .arg(count)
               .arg(n + 1));
  std::vector<int> sortedBefore = before;
  std::vector<int> sortedAfter = array;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  if (sortedBefore != sortedAfter) fail(QStringLiteral("ASORT lost or doubled an element"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  if (input.byte() & 1)
    clickSequence(input);
  else
    smallArray(input);
  return 0;
}

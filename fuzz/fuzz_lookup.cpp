// Fuzz target for the incremental lookup: after a sequence of column sorts
// chosen by the input, every search of the postal-number, place and
// municipality lookups, with any edit value or text and any key code, must
// give the position that a plain scan over the current order gives.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "column_sort.h"
#include "fuzz_input.h"
#include "lookup.h"
#include "postal_directory.h"
#include "soak_reference.h"

namespace {

// The directory after a sequence of up to three header clicks (a column 1
// to 4 each, 4 having no key), the direction alternating as the sort
// toggle makes it. The 85 possible orders are made once each, on first use,
// so that the fuzzer spends its time on the lookups.
const Directory& orderAfter(const std::vector<int>& clicks) {
  static std::map<std::vector<int>, Directory> orders;
  if (const auto found = orders.find(clicks); found != orders.end()) return found->second;
  Directory directory;
  if (clicks.empty()) {
    DEFQEL();
    sortByPostalNumber(*APTTBROJ);
    directory = *APTTBROJ;
  } else {
    directory = orderAfter({clicks.begin(), clicks.end() - 1});
    sortByColumn(directory, clicks.back(), clicks.size() % 2 == 0);
  }
  return orders.emplace(clicks, std::move(directory)).first->second;
}

[[noreturn]] void fail(const char* what, int got, int expected, const std::string& search) {
  std::fprintf(stderr, "%s: found %d, a plain scan finds %d, search text \"%s\"\n", what, got,
               expected, search.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::vector<int> clicks(input.below(4));
  for (int& column : clicks) column = input.below(4) + 1;
  const Directory& directory = orderAfter(clicks);
  while (!input.empty()) {
    const int edit = input.below(3);
    const int key = input.byte();
    if (edit == 0) {
      const int value = input.below(100000);
      const QString digits = QString::number(value);
      const std::string search = SoakReference::postalSearchText(digits, key);
      const int expected = SoakReference::firstMatch(directory, 1, search);
      const int got = findPostalNumber(directory, value, key);
      if (got != expected) fail("postal-number lookup", got, expected, search);
    } else {
      const int field = edit + 1;
      const QString text = input.text(30);
      const std::string search = SoakReference::nameSearchText(text, key);
      const int expected = SoakReference::firstMatch(directory, field, search);
      const int got = findName(directory, field, text, key);
      if (got != expected)
        fail(field == 2 ? "place lookup" : "municipality lookup", got, expected, search);
    }
  }
  return 0;
}

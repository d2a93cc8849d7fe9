// The build (DEFQEL plus the initial sort) against a plain copy of the same
// rows, and one full-scan lookup per field against a std::string_view scan.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "directory_benchmarks.h"
#include "postal_directory.h"
#include "prefix_search.h"

Directory startOrderDirectory() {
  DEFQEL();
  Directory directory = *APTTBROJ;
  sortByPostalNumber(directory);
  return directory;
}

namespace {

void buildOurs(benchmark::State& state) {
  for (auto _ : state) {
    DEFQEL();
    sortByPostalNumber(*APTTBROJ);
    benchmark::DoNotOptimize(APTTBROJ->data());
  }
  state.counters["rows"] = double(APTTBROJ->size());
}

void buildReference(benchmark::State& state) {
  const Directory source = startOrderDirectory();
  for (auto _ : state) {
    Directory copy;
    copy.reserve(source.size());
    for (const DirectoryRow& row : source) copy.push_back(row);
    benchmark::DoNotOptimize(copy.data());
  }
}

// Returns the 1-based position of the first row whose field begins with
// the search text, 0 when none does.
int scanOurs(const Directory& directory, int position, std::string_view searchText) {
  for (std::size_t n = 0; n < directory.size(); ++n)
    if (beginsWith(directory[n].field(position), searchText)) return int(n) + 1;
  return 0;
}

int scanReference(const Directory& directory, int position, std::string_view searchText) {
  for (std::size_t n = 0; n < directory.size(); ++n)
    if (std::string_view(directory[n].field(position)).starts_with(searchText)) return int(n) + 1;
  return 0;
}

// The search texts of keys that match no row, as the edits form them.
std::string searchTextMatchingNothing(int position) {
  return position == 1 ? postalSearchText(0, '2') : nameSearchText("beo", 8);
}

void lookup(benchmark::State& state, int position, bool ours) {
  const Directory directory = startOrderDirectory();
  const std::string searchText = searchTextMatchingNothing(position);
  int found = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(searchText.data());
    found = ours ? scanOurs(directory, position, searchText)
                 : scanReference(directory, position, searchText);
    benchmark::DoNotOptimize(found);
  }
  if (found != 0) state.SkipWithError("the search text matched a row");
}

}  // namespace

void registerBuildAndLookupBenchmarks() {
  benchmark::RegisterBenchmark("build with initial sort/ours", buildOurs)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("build with initial sort/reference", buildReference)
      ->Unit(benchmark::kMicrosecond);
  const char* const fields[] = {"postal number", "place", "municipality"};
  for (int position = 1; position <= 3; ++position) {
    const std::string figure = std::string("lookup finding nothing, ") + fields[position - 1];
    benchmark::RegisterBenchmark((figure + "/ours").c_str(), lookup, position, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((figure + "/reference").c_str(), lookup, position, false)
        ->Unit(benchmark::kMicrosecond);
  }
}

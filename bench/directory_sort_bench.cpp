// Each column's sort in both directions, from the order the previous sort
// of the sequence leaves, against std::sort of the same rows with a
// non-allocating comparison. Counters give predicate calls per row and heap
// allocations per predicate call (which must be 0).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asort.h"
#include "column_sort.h"
#include "directory_allocation_counter.h"
#include "directory_benchmarks.h"
#include "sort_keys.h"

namespace {

struct SortStep {
  int column;
  bool descending;
};

// The click sequence whose every step is measured on the order the step
// before it leaves.
const SortStep kSteps[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {3, true}};

std::vector<Directory> ordersBeforeEachStep() {
  std::vector<Directory> orders{startOrderDirectory()};
  for (const SortStep& step : kSteps) {
    Directory next = orders.back();
    sortByColumn(next, step.column, step.descending);
    orders.push_back(std::move(next));
  }
  return orders;
}

// The column's predicate as sortByColumn uses it, with a call counter.
auto countingPredicate(SortStep step, long& calls) {
  return [step, &calls](const DirectoryRow& a, const DirectoryRow& b) {
    ++calls;
    if (step.column == 1)
      return step.descending ? postalNumberValue(a) > postalNumberValue(b)
                             : postalNumberValue(a) < postalNumberValue(b);
    return step.descending ? textKeyGreater(a.field(step.column), b.field(step.column))
                           : textKeyLess(a.field(step.column), b.field(step.column));
  };
}

void sortOurs(benchmark::State& state, const Directory& input, SortStep step) {
  long calls = 0;
  Directory counted = input;
  ASORT(counted, countingPredicate(step, calls));
  Directory measured = input;
  const long allocationsBefore = allocationCount();
  sortByColumn(measured, step.column, step.descending);
  const long allocations = allocationCount() - allocationsBefore;
  for (std::size_t n = 0; n < input.size(); ++n)
    if (!(counted[n] == measured[n]))
      return state.SkipWithError("the counting predicate sorts differently");

  for (auto _ : state) {
    state.PauseTiming();
    Directory directory = input;
    state.ResumeTiming();
    sortByColumn(directory, step.column, step.descending);
    benchmark::DoNotOptimize(directory.data());
  }
  state.counters["calls/row"] = double(calls) / double(input.size());
  state.counters["allocs/call"] = double(allocations) / double(calls);
}

void sortReference(benchmark::State& state, const Directory& input, SortStep step) {
  const int k = step.column;
  for (auto _ : state) {
    state.PauseTiming();
    Directory directory = input;
    state.ResumeTiming();
    if (k == 1 && !step.descending)
      std::sort(directory.begin(), directory.end(), [](const auto& a, const auto& b) {
        return postalNumberValue(a) < postalNumberValue(b);
      });
    else if (k == 1)
      std::sort(directory.begin(), directory.end(), [](const auto& a, const auto& b) {
        return postalNumberValue(a) > postalNumberValue(b);
      });
    else if (!step.descending)
      std::sort(directory.begin(), directory.end(),
                [k](const auto& a, const auto& b) { return textKeyLess(a.field(k), b.field(k)); });
    else  // the mirror image: std::sort needs a strict weak order
      std::sort(directory.begin(), directory.end(),
                [k](const auto& a, const auto& b) { return textKeyLess(b.field(k), a.field(k)); });
    benchmark::DoNotOptimize(directory.data());
  }
}

}  // namespace

void registerSortBenchmarks() {
  static const std::vector<Directory> orders = ordersBeforeEachStep();
  const char* const columns[] = {"Postanski broj", "Mesto", "Opstina"};
  for (std::size_t n = 0; n < std::size(kSteps); ++n) {
    const SortStep step = kSteps[n];
    const std::string figure = std::string("sort ") + columns[step.column - 1] +
                               (step.descending ? " descending" : " ascending");
    benchmark::RegisterBenchmark((figure + "/ours").c_str(), sortOurs, orders[n], step)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((figure + "/reference").c_str(), sortReference, orders[n], step)
        ->Unit(benchmark::kMicrosecond);
  }
}

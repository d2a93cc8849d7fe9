// The directory benchmark binary: registers its figures, runs them with
// the usual Google Benchmark options and ends with the ratio summary.

#include <benchmark/benchmark.h>

#include "directory_benchmarks.h"
#include "directory_ratio_reporter.h"

int main(int argc, char** argv) {
  registerBuildAndLookupBenchmarks();
  registerSortBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  DirectoryRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}

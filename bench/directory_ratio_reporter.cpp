#include "directory_ratio_reporter.h"

#include <cstdio>

namespace {

// Google Benchmark 1.8 replaced a run's error_occurred by skipped, which
// also tells a run skipped on purpose; either way the run has no figure.
template <class Run>
bool hasNoFigure(const Run& run) {
  if constexpr (requires { run.skipped; })
    return static_cast<bool>(run.skipped);
  else
    return run.error_occurred;
}

double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  const double perIteration = run.GetAdjustedRealTime();
  switch (run.time_unit) {
    case benchmark::kSecond:
      return perIteration * 1e9;
    case benchmark::kMillisecond:
      return perIteration * 1e6;
    case benchmark::kMicrosecond:
      return perIteration * 1e3;
    default:
      return perIteration;
  }
}

}  // namespace

void DirectoryRatioReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (hasNoFigure(run) || run.run_type != Run::RT_Iteration) continue;
    const std::string name = run.benchmark_name();
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string figure = name.substr(0, slash);
    const std::string side = name.substr(slash + 1);
    if (side == "ours") m_ours[figure] = nanoseconds(run);
    if (side == "reference") m_reference[figure] = nanoseconds(run);
  }
}

void DirectoryRatioReporter::printSummary() const {
  std::printf("\nwhat, ours, reference, ratio\n");
  for (const auto& [figure, ours] : m_ours) {
    const auto reference = m_reference.find(figure);
    if (reference == m_reference.end() || reference->second <= 0) continue;
    std::printf("%s, %.1f us, %.1f us, %.2f\n", figure.c_str(), ours / 1e3, reference->second / 1e3,
                ours / reference->second);
  }
}

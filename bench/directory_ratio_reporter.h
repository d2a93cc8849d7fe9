#pragma once

// A console reporter for the directory benchmarks that also pairs each
// "WHAT/ours" run with its "WHAT/reference" run and, at the end, prints one
// summary line per figure: what, ours, reference, ratio.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class DirectoryRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override;

  // Prints the summary lines for every figure that has both runs; a figure
  // with only one of them is left out.
  void printSummary() const;

 private:
  std::map<std::string, double> m_ours;       // figure -> nanoseconds per run
  std::map<std::string, double> m_reference;  // figure -> nanoseconds per run
};

// Resident memory over a long soak: 100,000 random user events through the
// real main window (offscreen), each checked as in the soak test, with the
// resident set size taken after every tenth of the run. The figure is the
// growth from the end of the first tenth to the end of the run, which must
// stay under 1 percent. Run: bench/pbroj_bench_soak_memory

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QTest>
#include <cstdio>
#include <fstream>
#include <vector>

#include "postal_directory.h"
#include "soak_checker.h"
#include "soak_driver.h"
#include "soak_recorder.h"
#include "soak_reference.h"
#include "soak_session.h"
#include "tapplication.h"
#include "tfqel.h"

namespace {

constexpr int kEvents = 100000;
constexpr int kTenths = 10;

TFQEL* g_window = nullptr;  // owned by the application

// The resident set size of this process in KiB, from /proc/self/statm; 0
// when it cannot be read.
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void soakResidentMemory(benchmark::State& state) {
  const SoakReference reference(*APTTBROJ);
  std::vector<long> tenths;
  for (auto _ : state) {
    restoreStartupState(g_window);
    SoakRecorder recorder(g_window);
    SoakChecker checker(g_window, reference, recorder);
    SoakDriver driver(g_window, 20261218);
    for (int event = 1; event <= kEvents; ++event) {
      const SoakStep step = driver.step();
      const QString fault = checker.check(step);
      if (!fault.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("event %1: %2").arg(event).arg(fault)));
        return;
      }
      if (event % (kEvents / kTenths) == 0) tenths.push_back(residentKiB());
    }
  }
  const double first = tenths.front();
  const double last = tenths.back();
  state.counters["rss_first_tenth_KiB"] = first;
  state.counters["rss_last_KiB"] = last;
  state.counters["growth_percent"] = first > 0 ? 100.0 * (last - first) / first : 0;
  state.counters["flat"] = first > 0 && last < first * 1.01 ? 1 : 0;
  std::string profile;
  for (const long kib : tenths) profile += std::to_string(kib) + " ";
  state.SetLabel("RSS KiB after each tenth: " + profile);
}

}  // namespace

BENCHMARK(soakResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  dropRaiseWarnings();
  APPLICATION->CreateForm(g_window);
  g_window->showFirstTime(StartupShow::Normal);
  if (!QTest::qWaitForWindowExposed(g_window)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

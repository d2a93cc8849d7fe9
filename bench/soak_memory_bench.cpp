// Resident memory over a long soak: 100,000 random user events through the
// real main window (offscreen), each checked as in the soak test, with the
// resident set size and the heap in use taken after every tenth of the run.
// The figure is the growth from the end of the first tenth to the end of
// the run, which must stay under 1 percent. Each sample is taken in the
// same state: the window and grid at their design sizes and the heap's
// free pages given back, so that neither the window's current size nor
// the allocator's spare pages count as growth. The run is made three
// times: as the program runs, with no pixmap cache; with the style's
// drawings kept in a 512 KiB pixmap cache, which shows why the program
// keeps none (Qt 6.4's cache keeps the name of every drawing it drops);
// and as the program runs with the edits' undo histories dropped at each
// sample, which leaves what the program holds beyond them. A last figure
// shows what the undo history, which the edits start afresh every 256
// changes, still costs. Run: bench/pbroj_bench_soak_memory

#include <benchmark/benchmark.h>

#include <QPixmapCache>
#include <QTest>
#include <cstdio>
#include <vector>

#include "application_policy.h"
#include "memory_sample.h"
#include "postal_directory.h"
#include "soak_checker.h"
#include "soak_driver.h"
#include "soak_recorder.h"
#include "soak_reference.h"
#include "soak_session.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

constexpr int Events = 100000;
constexpr int Tenths = 10;

TFQEL* g_window = nullptr;  // owned by the application

// Drops the three edits' undo histories; the texts stay as they are.
void dropUndoHistories() {
  for (TLabeledEdit* edit : {g_window->ePBroj, g_window->eMesto, g_window->eOpstina}) {
    const int caret = edit->cursorPosition();
    edit->setText(edit->text());
    edit->setCursorPosition(caret);
  }
}

// Argument 1: as the program runs, with no pixmap cache; 0: with a 512 KiB
// pixmap cache; 2: as the program runs, the edits' undo histories dropped at
// every sample (see editUndoHistory).
void soakResidentMemory(benchmark::State& state) {
  const int pixmapCacheLimit = QPixmapCache::cacheLimit();
  if (state.range(0) == 0) QPixmapCache::setCacheLimit(512);  // KiB
  QPixmapCache::clear();
  const SoakReference reference(*APTTBROJ);
  std::vector<long> tenths;
  std::vector<long> heapTenths;
  for (auto _ : state) {
    restoreStartupState(g_window);
    SoakRecorder recorder(g_window);
    SoakChecker checker(g_window, reference, recorder);
    SoakDriver driver(g_window, 20261218);
    for (int event = 1; event <= Events; ++event) {
      const SoakStep step = driver.step();
      const QString fault = checker.check(step);
      if (!fault.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("event %1: %2").arg(event).arg(fault)));
        return;
      }
      if (event % (Events / Tenths) == 0) {
        if (state.range(0) == 2) dropUndoHistories();
        settle(g_window);
        tenths.push_back(residentKiB());
        heapTenths.push_back(heapInUseKiB());
      }
    }
  }
  QPixmapCache::setCacheLimit(pixmapCacheLimit);
  const double first = tenths.front();
  const double last = tenths.back();
  state.counters["rss_first_tenth_KiB"] = first;
  state.counters["rss_last_KiB"] = last;
  state.counters["growth_percent"] = first > 0 ? 100.0 * (last - first) / first : 0;
  state.counters["flat"] = first > 0 && last < first * 1.01 ? 1 : 0;
  state.counters["heap_first_tenth_KiB"] = heapTenths.front();
  state.counters["heap_last_KiB"] = heapTenths.back();
  std::string profile = "RSS/heap KiB after each tenth:";
  for (std::size_t n = 0; n < tenths.size(); ++n)
    profile += " " + std::to_string(tenths[n]) + "/" + std::to_string(heapTenths[n]);
  state.SetLabel(profile);
}

// The smallest case of the growth that remains: 50,000 key strokes into the
// place edit, letters and Backspace in turn so that it never fills up. A
// QLineEdit keeps every change in its undo history and never trims it; the
// program's edits start it afresh every 256 changes, so the heap stays flat.
void editUndoHistory(benchmark::State& state) {
  constexpr int kStrokes = 50000;
  TLabeledEdit* edit = g_window->eMesto;
  long afterTenth = 0;
  for (auto _ : state) {
    restoreStartupState(g_window);
    for (int stroke = 1; stroke <= kStrokes; ++stroke) {
      if (edit->text().size() >= 20)
        QTest::keyClick(edit, Qt::Key_Backspace);
      else
        QTest::keyClick(edit, char('a' + stroke % 26));
      if (stroke == kStrokes / Tenths) {
        settle(g_window);
        afterTenth = heapInUseKiB();
      }
    }
  }
  settle(g_window);
  const long last = heapInUseKiB();
  state.counters["heap_first_tenth_KiB"] = afterTenth;
  state.counters["heap_last_KiB"] = last;
  state.counters["bytes_per_stroke"] = 1024.0 * (last - afterTenth) / (kStrokes * 0.9);
}

}  // namespace

// An edit keeps the room its history once took, so each figure is clean only
// in a process of its own: --benchmark_filter=editUndoHistory, or
// soakResidentMemory/1, /0 or /2.
BENCHMARK(editUndoHistory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(soakResidentMemory)->Arg(2)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  applyApplicationPolicy();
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

// The long soak: a million seeded random user events (or as many as asked)
// through the real main window, every one checked as in the soak test, with
// the resident memory sampled after every tenth of the run in one settled
// state. A fault is a break: it is printed with its replay line, the window
// is put back to its start-up state and the run goes on with the same
// random stream. Not part of the test command; scripts/soak-long runs it in
// shards. Usage: pbroj_soak_long SEED EVENTS
// Output: one line per tenth, "tenth N events E breaks B rss_kib R heap_kib
// H" (H: what the C heap holds allocated, apart from what it keeps free), then
// "done events E breaks B rss_first_kib F rss_last_kib L growth_percent G".

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
#include "tstringgrid.h"

namespace {

constexpr int Tenths = 10;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pbroj_soak_long SEED EVENTS\n");
    return 2;
  }
  const unsigned long long seed = std::strtoull(argv[1], nullptr, 10);
  const long events = std::strtol(argv[2], nullptr, 10);
  if (events < Tenths) {
    std::fprintf(stderr, "pbroj_soak_long: EVENTS must be at least %d\n", Tenths);
    return 2;
  }
  TApplication application(argc, argv);
  // The program's own font, style, accessible interfaces and its lack of a
  // pixmap cache, as main() sets them: with Qt's default 10 MB cache the
  // style's drawings fill it in the first hundred thousand events.
  applyApplicationPolicy();
  dropRaiseWarnings();
  TFQEL* window = nullptr;  // owned by the application
  APPLICATION->CreateForm(window);
  window->showFirstTime(StartupShow::Normal);
  if (!QTest::qWaitForWindowExposed(window)) {
    std::fprintf(stderr, "pbroj_soak_long: the main window was never shown\n");
    return 2;
  }
  const SoakReference reference(*APTTBROJ);
  SoakDriver driver(window, seed);
  restoreStartupState(window);
  auto recorder = std::make_unique<SoakRecorder>(window);
  auto checker = std::make_unique<SoakChecker>(window, reference, *recorder);
  long breaks = 0;
  long first = 0;
  long last = 0;
  for (long event = 1; event <= events; ++event) {
    const SoakStep step = driver.step();
    const QString fault = checker->check(step);
    if (!fault.isEmpty()) {
      ++breaks;
      std::printf("break seed %llu event %ld: %s: %s\n", seed, event, qPrintable(step.description),
                  qPrintable(fault));
      checker.reset();
      recorder.reset();
      restoreStartupState(window);
      recorder = std::make_unique<SoakRecorder>(window);
      checker = std::make_unique<SoakChecker>(window, reference, *recorder);
    }
    if (event % (events / Tenths) == 0) {
      settle(window);
      last = residentKiB();
      if (first == 0) first = last;
      std::printf("tenth %ld events %ld breaks %ld rss_kib %ld heap_kib %ld\n",
                  event / (events / Tenths), event, breaks, last, heapInUseKiB());
      std::fflush(stdout);
    }
  }
  // The growth with a decimal point whatever the locale's: Qt's number
  // formatting is the C locale's.
  const double growth = first > 0 ? 100.0 * (last - first) / first : 0.0;
  std::printf("done events %ld breaks %ld rss_first_kib %ld rss_last_kib %ld growth_percent %s\n",
              events, breaks, first, last, qPrintable(QString::number(growth, 'f', 2)));
  return breaks == 0 ? 0 : 1;
}

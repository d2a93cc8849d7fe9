// One key into the place edit, from sending the key to the end of the
// list's repaint, offscreen: the real main window against a bare QLineEdit
// beside a QTableView over the same rows (key_repaint_reference.h). Each
// iteration starts from an empty edit with row 1 selected at the top and
// types one letter whose first place lies below the first view, so both
// lists scroll and repaint every visible line. The time ends when the
// event queue is empty again: the main window's list has painted inside
// the key handler, the table view in the paint cycle that follows.

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QTableView>
#include <QWindow>
#include <memory>

#include "application_policy.h"
#include "key_repaint_reference.h"
#include "postal_directory.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

// Counts the paint events that reach the widget it watches.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
  long paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Letters whose first place is beyond line 10 in the start-up order.
constexpr char kLetters[] = {'n', 'k', 's', 'z', 'p', 'd', 'v'};

void sendLetter(QWidget* target, char letter) {
  const QString text(QChar::fromLatin1(letter));
  const int key = Qt::Key_A + (letter - 'a');
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

// Delivers everything queued, paint requests included.
void settle() { QCoreApplication::processEvents(); }

void showAndWait(QWidget* window) {
  window->show();
  while (!window->windowHandle() || !window->windowHandle()->isExposed()) settle();
  settle();
}

struct Windows {
  TFQEL* main = nullptr;  // owned by the application
  std::unique_ptr<Directory> rows;
  std::unique_ptr<ReferenceLookupWindow> reference;
  PaintCounter* gridPaints = nullptr;
  PaintCounter* viewPaints = nullptr;
};

Windows& windows() {
  static Windows w;
  return w;
}

void createWindows() {
  Windows& w = windows();
  APPLICATION->CreateForm(w.main);
  w.main->showFirstTime(StartupShow::Normal);
  showAndWait(w.main);
  w.rows = std::make_unique<Directory>(*APTTBROJ);
  w.reference = std::make_unique<ReferenceLookupWindow>(*w.rows);
  w.reference->move(0, 300);
  showAndWait(w.reference.get());
  w.gridPaints = new PaintCounter(w.main->sgSpisak->viewport());
  w.viewPaints = new PaintCounter(w.reference->view()->viewport());
}

// Runs the loop for one side: `reset` and `selectedRow` (1-based) differ.
template <class Reset, class SelectedRow>
void typeLetters(benchmark::State& state, QWidget* edit, PaintCounter* paints, Reset reset,
                 SelectedRow selectedRow) {
  std::size_t next = 0;
  long unpainted = 0;
  long unscrolled = 0;
  long keyPaints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset();
    settle();
    const long before = paints->paints;
    const char letter = kLetters[next++ % std::size(kLetters)];
    state.ResumeTiming();
    sendLetter(edit, letter);
    settle();
    keyPaints += paints->paints - before;
    if (paints->paints == before) ++unpainted;
    if (selectedRow() <= 10) ++unscrolled;
  }
  if (unpainted > 0) state.SkipWithError("a key left the list unpainted");
  if (unscrolled > 0) state.SkipWithError("a key found a row on the first view");
  state.counters["paints/key"] =
      benchmark::Counter(double(keyPaints), benchmark::Counter::kAvgIterations);
}

void keyOurs(benchmark::State& state) {
  TFQEL* window = windows().main;
  typeLetters(
      state, window->eMesto, windows().gridPaints,
      [window] {
        window->eMesto->clear();
        window->sgSpisak->setRow(1);
      },
      [window] { return window->sgSpisak->Row(); });
}

void keyReference(benchmark::State& state) {
  ReferenceLookupWindow* window = windows().reference.get();
  typeLetters(
      state, window->edit(), windows().viewPaints, [window] { window->reset(); },
      [window] { return window->view()->currentIndex().row() + 1; });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The figure is defined offscreen: no window system's timing enters it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  applyApplicationPolicy();
  createWindows();
  const char* const figure = "key into eMesto to the list's repaint";
  benchmark::RegisterBenchmark((std::string(figure) + "/ours").c_str(), keyOurs)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark((std::string(figure) + "/reference").c_str(), keyReference)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  windows().reference.reset();
  return 0;
}

// Test builds only: the real pbroj with a seam for the tests of limits and
// of the window system's edges. PBROJ_TEST_SEAM chooses:
// - "shown": once the main window is on the screen, prints "SHOWN" and its
//   X window's number, then closes it unless PBROJ_TEST_KEEP is set
//   (PBROJ_TEST_CLOSE_AFTER: that many milliseconds later);
// - "thread": once the main window is on the screen, prints "SHOWN", waits
//   (at most 30 seconds) until a tracer is attached (the test's strace,
//   which refuses the next thread), and starts a thread, as Qt may start
//   one of its own once the program runs, then closes the window when the
//   thread has ended;
// - "unhandled-at-start", "unhandled": a write through a null pointer with
//   SIGSEGV blocked, which the kernel answers with the signal's default
//   action, no handler run: while the application object is made, or once
//   the main window is on the screen (after "SHOWN");
// - "build", "sort", "key": runs out of memory for real as that step
//   begins (the build under the wait message, the handler of a header
//   click, the handler of a key into eMesto): the address space is limited
//   to what is in use and the heap's free room is taken, so that the step's
//   own allocations fail. A sort that ends is followed by a close made
//   while there was room. For the keys, exhaustion comes again at every
//   key: a user types a name and takes it back with Backspace, over and
//   over. The first key's own work (the grid following the row found)
//   already needs memory; were it ever to do without, the edit's undo
//   history would still have to grow. A close follows the last key, so that
//   a run that never needs memory ends as a close does rather than waiting.
// The shipped program has nothing of this.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "seam_clicks.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

QByteArray seam() { return qgetenv("PBROJ_TEST_SEAM"); }

// The number that /proc/self/status gives for `wanted` ("VmSize:", say), 0
// where it gives none.
long statusValue(const std::string& wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == wanted && status >> value) return value;
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

long addressSpaceInUse() { return statusValue("VmSize:") * 1024; }

// Takes what the heap has free, every block kept in a chain that lives on
// (blocks not kept would be dropped by the compiler as unused). Large blocks
// first, then every small size, so that no free chunk of any of the heap's
// size classes is left over. malloc(), not new, which would report.
void* g_taken = nullptr;

void takeSize(std::size_t size) {
  while (void* block = std::malloc(size)) {
    *static_cast<void**>(block) = g_taken;
    g_taken = block;
  }
}

void takeFreeRoom() {
  for (std::size_t size = 1 << 20; size > 4096; size /= 2) takeSize(size);
  for (std::size_t size = 4096; size >= sizeof(void*); size -= 8) takeSize(size);
}

// The address space is limited to what is mapped now, and what the heap
// still has free is taken.
void exhaustMemoryNow() {
  const rlimit limit{static_cast<rlim_t>(addressSpaceInUse()), RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
  takeFreeRoom();
  static bool told = false;
  if (!told) std::printf("EXHAUSTED\n");
  told = true;
  std::fflush(stdout);
}

// Ends the process by a fault that no handler sees.
[[noreturn]] void faultPastTheHandler() {
  sigset_t fault;
  sigemptyset(&fault);
  sigaddset(&fault, SIGSEGV);
  pthread_sigmask(SIG_BLOCK, &fault, nullptr);
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  for (;;) pause();  // never reached
}

bool traced() { return statusValue("TracerPid:") != 0; }

// Starts a thread once a tracer is attached, or after 30 seconds without.
void startThreadWhenTraced(TFQEL* window, int triesLeft) {
  if (!traced() && triesLeft > 0) {
    QTimer::singleShot(20, window,
                       [window, triesLeft] { startThreadWhenTraced(window, triesLeft - 1); });
    return;
  }
  QThread* thread = QThread::create([] {});
  QObject::connect(thread, &QThread::finished, window, &QWidget::close);
  thread->start();
}

TFQEL* shownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TFQEL*>(widget); form && form->isVisible()) return form;
  return nullptr;
}

// The build runs while the wait message is up: exhaustion comes when it shows.
class WaitMessageWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool waitMessage = watched->isWidgetType() &&
                             QByteArray(watched->metaObject()->className()).contains("WaitMessage");
    if (event->type() == QEvent::Show && waitMessage && !shownWindow()) {
      qApp->removeEventFilter(this);
      exhaustMemoryNow();
    }
    return false;
  }
};

void actOnceShown() {
  TFQEL* window = shownWindow();
  if (!window || !window->windowHandle() || !window->windowHandle()->isExposed()) {
    QTimer::singleShot(20, &actOnceShown);
    return;
  }
  if (seam() == "shown") {
    std::printf("SHOWN %llu\n", static_cast<unsigned long long>(window->winId()));
    std::fflush(stdout);
    bool delayed = false;
    const int delay = qEnvironmentVariableIntValue("PBROJ_TEST_CLOSE_AFTER", &delayed);
    if (delayed)
      QTimer::singleShot(delay, window, &QWidget::close);
    else if (qEnvironmentVariableIsEmpty("PBROJ_TEST_KEEP"))
      window->close();
    return;
  }
  if (seam() == "thread") {
    // Any process of the user's may trace this one, also where only
    // ancestors may as a rule (Yama).
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    std::printf("SHOWN %llu\n", static_cast<unsigned long long>(window->winId()));
    std::fflush(stdout);
    startThreadWhenTraced(window, 1500);
    return;
  }
  if (seam() == "unhandled") {
    std::printf("SHOWN %llu\n", static_cast<unsigned long long>(window->winId()));
    std::fflush(stdout);
    faultPastTheHandler();
  }
  // The handler runs out of memory as it starts: its own work fails.
  if (seam() == "sort") {
    // The close that follows the sort is made now, while there is room, and
    // posted only once the handler is done: posted at once, it would reach
    // the main window under the report's boxes and end their loops.
    auto close = std::make_shared<QCloseEvent*>(new QCloseEvent);
    auto real = window->sgSpisak->OnHeaderClick;
    window->sgSpisak->OnHeaderClick = [real, close, window](TStringGrid* sender, int column) {
      exhaustMemoryNow();
      real(sender, column);
      if (*close) QCoreApplication::postEvent(window, std::exchange(*close, nullptr));
    };
    postHeaderClick(window->sgSpisak, 1);
  } else if (seam() == "key") {
    // Every key is an edit, and the history keeps up to 256 of them: twice
    // as many keys, the text never longer than the edit allows. The events
    // are made now, while there is room; the close comes after the last key.
    const QString name = QStringLiteral("novisad");
    const int rounds = 2 * TLabeledEdit::UndoSteps / int(2 * name.size()) + 1;
    auto keysLeft = std::make_shared<int>(rounds * 2 * int(name.size()));
    auto close = std::make_shared<QCloseEvent*>(new QCloseEvent);
    auto real = window->eMesto->OnKeyDown;
    window->eMesto->OnKeyDown = [real, keysLeft, close, window](TLabeledEdit* sender, int& key) {
      // Under a report's box the user's keys and the close go to the box, not
      // to the main window: the keys posted here still come, and are swallowed.
      const bool underBox = QApplication::activeModalWidget() != nullptr;
      if (underBox) {
        key = 0;
      } else {
        exhaustMemoryNow();  // again at every key: each delivered event frees a little
        real(sender, key);
      }
      if (--*keysLeft == 0 && !underBox)
        QCoreApplication::postEvent(window, std::exchange(*close, nullptr));
    };
    window->eMesto->setFocus();
    for (int round = 0; round < rounds; ++round) {
      for (QChar letter : name)
        QCoreApplication::postEvent(
            window->eMesto, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (letter.unicode() - 'a'),
                                          Qt::NoModifier, QString(letter)));
      for (int n = 0; n < name.size(); ++n)
        QCoreApplication::postEvent(
            window->eMesto, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier));
    }
  }
}

void startSeam() {
  if (seam() == "unhandled-at-start") faultPastTheHandler();
  if (seam() == "build") qApp->installEventFilter(new WaitMessageWatch);
  if (seam() == "shown" || seam() == "thread" || seam() == "unhandled" || seam() == "sort" ||
      seam() == "key")
    QTimer::singleShot(0, &actOnceShown);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startSeam)

// Test builds only: the real pbroj with a seam for the tests of limits and
// of the window system's edges. PBROJ_TEST_SEAM chooses:
// - "shown": once the main window is on the screen, prints "SHOWN" and its
//   X window's number, then closes it unless PBROJ_TEST_KEEP is set;
// - "build", "sort", "key": runs out of memory for real as that step
//   begins (the build under the wait message, the handler of a header
//   click, the handler of a key into eMesto): the address space is limited
//   to what is in use and the heap's free room is taken, so that the step's
//   own allocations fail. A sort and a key need no memory beyond what
//   their own temporaries free (the wait message's window is kept from
//   the build); the click and the keys are followed by a close, so that
//   the run either reports exhausted memory or ends as a close does. After
//   the sort, "SORTED" or "UNSORTED" tells whether the rows are in order.
// The shipped program has nothing of this.

#include <sys/resource.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "postal_directory.h"
#include "sort_keys.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

QByteArray seam() { return qgetenv("PBROJ_TEST_SEAM"); }

long addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmSize:" && status >> value) return value * 1024;
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

// The address space is limited to what is mapped now, and what the heap
// still has free is taken with malloc() (not new, which would report).
void exhaustMemoryNow() {
  const rlimit limit{static_cast<rlim_t>(addressSpaceInUse()), RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
  // Large blocks first, then every small size, so that no free chunk of
  // any of the heap's size classes is left over.
  for (std::size_t size = 1 << 20; size > 4096; size /= 2)
    while (std::malloc(size) != nullptr) {
    }
  for (std::size_t size = 4096; size >= 8; size -= 8)
    while (std::malloc(size) != nullptr) {
    }
  static bool told = false;
  if (!told) std::printf("EXHAUSTED\n");
  told = true;
  std::fflush(stdout);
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
    if (qEnvironmentVariableIsEmpty("PBROJ_TEST_KEEP")) window->close();
    return;
  }
  // The handler runs out of memory as it starts: its own work fails.
  if (seam() == "sort") {
    auto real = window->sgSpisak->OnHeaderClick;
    window->sgSpisak->OnHeaderClick = [real](TStringGrid* sender, int column) {
      exhaustMemoryNow();
      real(sender, column);
      // Read without allocating: the place names in the order sorted.
      const Directory& rows = *APTTBROJ;
      bool inOrder = true;
      for (std::size_t n = 1; n < rows.size(); ++n)
        if (textKeyLess(rows[n].field(2), rows[n - 1].field(2))) inOrder = false;
      std::printf(inOrder ? "SORTED\n" : "UNSORTED\n");
      std::fflush(stdout);
    };
    QWidget* sections = window->sgSpisak->header()->viewport();
    const QPoint at(window->sgSpisak->header()->sectionViewportPosition(1) + 5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(
          sections, new QMouseEvent(type, at, sections->mapToGlobal(at), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
    // Then the user closes the window, with an event made while there is room.
    QCoreApplication::postEvent(window, new QCloseEvent);
  } else if (seam() == "key") {
    auto real = window->eMesto->OnKeyDown;
    window->eMesto->OnKeyDown = [real](TLabeledEdit* sender, int& key) {
      exhaustMemoryNow();  // again at every key: each delivered event frees a little
      std::printf("TYPED %s\n", qPrintable(sender->text()));
      real(sender, key);
    };
    window->eMesto->setFocus();
    // The keys go on as a user types, so that the edit's text must grow.
    for (const char* letter : {"n", "o", "v", "i", "s", "a", "d", "n", "o", "v", "i", "s", "a"})
      QCoreApplication::postEvent(
          window->eMesto, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (letter[0] - 'a'),
                                        Qt::NoModifier, QString::fromLatin1(letter)));
    // Then the user closes the window, with an event made while there is room.
    QCoreApplication::postEvent(window, new QCloseEvent);
  }
}

void startSeam() {
  if (seam() == "build") qApp->installEventFilter(new WaitMessageWatch);
  if (seam() == "shown" || seam() == "sort" || seam() == "key") QTimer::singleShot(0, &actOnceShown);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startSeam)

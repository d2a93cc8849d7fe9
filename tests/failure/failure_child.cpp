// Test builds only: a small program that fails on purpose, in the way its
// first argument names, with the program's own default error handler
// installed exactly as pbroj does. The failure tests run it in a process of
// its own and check its report. Lines that a report names carry a marker
// comment "// at: NAME"; the tests look their numbers up here.

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "crash_path_scenarios.h"
#include "error_handler.h"
#include "failure_hook.h"
#include "gui_error.h"
#include "reporter.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;
std::string g_scenario;

// Printed by the ordinary shutdown only, which the bypasses skip.
struct ShutdownMarker {
  ~ShutdownMarker() { std::printf("SHUTDOWN\n"); }
} g_shutdownMarker;

std::string argument(int index) { return index < g_argc ? g_argv[index] : std::string(); }

}  // namespace

// Outside any namespace, so that the reports name these procedures plainly.

class ChildApplication : public QApplication {
 public:
  ChildApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);  // at: notify
    } catch (...) {
      reportFailure(std::current_exception());
      // As the program's TApplication: the failing operation is not resumed.
      if (thread()->loopLevel() > 0) exit(1);
      return true;
    }
  }
};

// --- reports from a record -------------------------------------------------

[[gnu::noinline]] void throwRecord() {
  // Arguments: subsystem, subsystem code ("-" for none), severity,
  // description, file name, operation, OS error code.
  ErrorRecord record;
  record.subSystem = argument(2);
  if (argument(3) != "-") record.subCode = std::stoi(argument(3));
  record.severity = std::stoi(argument(4));
  record.description = argument(5);
  record.fileName = argument(6);
  record.operation = argument(7);
  record.osCode = std::stoi(argument(8));
  throw GuiError(record);  // at: throwRecord
}

[[gnu::noinline]] void failGui6001() {
  raiseGuiError(GuiArgumentError, "TStringGrid.Row");  // at: failGui6001
}

[[gnu::noinline]] void failStdException() {
  throw std::out_of_range("row 0");  // at: failStdException
}

[[gnu::noinline]] void failTwice() {
  try {
    throw std::runtime_error("first");  // at: failTwice-first
  } catch (...) {
    reportFailure(std::current_exception());
  }
  try {
    throw std::runtime_error("second");  // at: failTwice-second
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

[[gnu::noinline]] void succeed() {}

// --- failures in event handlers ----------------------------------------------

[[gnu::noinline]] void eMestoOnKeyDown(int key) {
  if (key == Qt::Key_N) throw std::runtime_error("key handler");  // at: eMestoOnKeyDown
}

class KeyEdit : public QLineEdit {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    eMestoOnKeyDown(event->key());  // at: keyPressEvent
    QLineEdit::keyPressEvent(event);
  }
};

[[gnu::noinline]] void sgSpisakOnHeaderClick(int column) {
  const std::string operation = "column " + std::to_string(column + 1);
  raiseGuiError(GuiRangeError, operation);  // at: sgSpisakOnHeaderClick
}

// The main window: an edit and a grid, shown before the event loop runs.
[[gnu::noinline]] int runMainWindow(bool viaHeader) {
  QWidget window;
  window.setObjectName("mainWindow");
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new KeyEdit;
  edit->setObjectName("eMesto");
  auto* grid = new QTableWidget(3, 3);
  grid->setObjectName("sgSpisak");
  layout->addWidget(edit);
  layout->addWidget(grid);
  QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, &sgSpisakOnHeaderClick);
  window.show();
  QTimer::singleShot(0, [&] {
    if (viaHeader) {
      QWidget* sections = grid->horizontalHeader()->viewport();
      const QPoint at(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5);
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            sections, new QMouseEvent(type, at, sections->mapToGlobal(at), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier));
    } else {
      QCoreApplication::postEvent(edit,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n"));
    }
  });
  return QApplication::exec();  // at: runMainWindow
}

// Each prints the loop's exit code afterwards, which also keeps the call from
// becoming a jump that would leave its frame off the stack.
[[gnu::noinline]] void failInKeyHandler() {
  std::printf("EXEC %d\n", runMainWindow(false));  // at: failInKeyHandler
}
[[gnu::noinline]] void failInHeaderClick() {
  std::printf("EXEC %d\n", runMainWindow(true));  // at: failInHeaderClick
}

// --- a failure while the directory is built ---------------------------------

[[gnu::noinline]] void DEFQEL() {
  throw std::length_error("directory");  // at: DEFQEL
}

[[gnu::noinline]] void failWhileBuilding() {
  QWidget window;
  window.setObjectName("mainWindow");
  QMessageBox wait(QMessageBox::Information, QString(), "Molim sacekajte...",
                   QMessageBox::NoButton);
  wait.setObjectName("waitMessage");
  wait.setModal(false);
  wait.show();
  QCoreApplication::processEvents();
  try {
    DEFQEL();  // at: failWhileBuilding
  } catch (...) {
    reportFailure(std::current_exception());
  }
  if (failureReported()) return;
  window.show();
  std::printf("SHOWN mainWindow\n");
  QApplication::exec();
}

// --- the bypasses ------------------------------------------------------------

[[gnu::noinline]] void exhaustMemory() {
  volatile std::size_t huge = std::size_t(1) << 60;
  void* memory = ::operator new(huge);  // at: exhaustMemory
  std::printf("allocated %p\n", memory);
}

// What many C libraries do with an allocation that fails: give up at once.
[[gnu::noinline]] void giveUpOnFailedAllocation() {
  volatile std::size_t huge = std::size_t(1) << 60;
  void* memory = std::malloc(huge);
  if (!memory) std::abort();  // at: giveUpOnFailedAllocation
  std::printf("allocated %p\n", memory);
}

[[gnu::noinline]] void crashNullWrite() {
  volatile int* volatile target = nullptr;
  *target = 1;  // at: crashNullWrite
}

[[gnu::noinline]] void crashDivide() {
  volatile int dividend = 7;
  volatile int zero = 0;
  volatile int quotient = dividend / zero;  // at: crashDivide
  (void)quotient;
}

[[gnu::noinline]] void crashIllegal() {
  __builtin_trap();  // at: crashIllegal
}

[[gnu::noinline]] void crashBus() {
#ifndef _WIN32  // Windows has no bus error: a mapping past its file's end reads zeros
  char path[] = "/tmp/pbroj-bus-XXXXXX";
  const int fd = mkstemp(path);
  unlink(path);
  if (fd < 0 || ftruncate(fd, 4096) != 0) return;
  auto* page =
      static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (ftruncate(fd, 0) != 0) return;
  page[0] = 1;  // at: crashBus
#endif
}

[[gnu::noinline]] int recurse(int depth) {
  if (depth < 0) return 0;  // never: the depth only grows
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0];  // at: recurse
}

[[gnu::noinline]] void crashStackOverflow() { std::printf("%d\n", recurse(0)); }

namespace {

using Scenario = void (*)();

const std::map<std::string, Scenario>& scenarios() {
  static const std::map<std::string, Scenario> table = {
      {"record", &throwRecord},
      {"gui6001", &failGui6001},
      {"exception", &failStdException},
      {"twice", &failTwice},
      {"none", &succeed},
      {"key", &failInKeyHandler},
      {"header", &failInHeaderClick},
      {"build", &failWhileBuilding},
      {"memory", &exhaustMemory},
      {"give-up", &giveUpOnFailedAllocation},
      {"segv", &crashNullWrite},
      {"fpe", &crashDivide},
      {"ill", &crashIllegal},
      {"bus", &crashBus},
      {"stack", &crashStackOverflow},
      {"abort", &abortNow},
      {"terminate", &escapeNoexcept},
      {"qfatal", &failQFatal},
      {"warning", &warn},
      {"thread-stack", &crashStackOverflowOnAThread},
      {"two-threads", &crashTwoThreads},
      {"unwinding", &throwPastACatchingDestructor},
  };
  return table;
}

}  // namespace

// The test's entry procedure: runs the scenario.
[[gnu::noinline]] void MAIN() {
  std::printf("MAIN\n");
  std::fflush(stdout);
  const auto found = scenarios().find(g_scenario);
  if (found == scenarios().end()) return;
  found->second();  // at: MAIN
  std::printf("MAIN returned\n");
}

// "headless-NAME" runs scenario NAME with no application object at all;
// "deleted-NAME" deletes the executable file first, and "replaced-NAME"
// puts the file of the second argument in its place.
int main(int argc, char** argv) {
  installDefaultErrorHandler();
  g_argc = argc;
  g_argv = argv;
  g_scenario = argument(1);
  const bool headless = g_scenario.starts_with("headless-");
  if (headless) g_scenario.erase(0, std::strlen("headless-"));
  if (g_scenario.starts_with("deleted-")) {
    g_scenario.erase(0, std::strlen("deleted-"));
    changeOwnFile({});
  } else if (g_scenario.starts_with("replaced-")) {
    g_scenario.erase(0, std::strlen("replaced-"));
    changeOwnFile(argument(2));
  }
  int qtArgc = 1;
  std::unique_ptr<ChildApplication> application;
  if (!headless) application = std::make_unique<ChildApplication>(qtArgc, argv);
  try {
    MAIN();
  } catch (...) {
    reportFailure(std::current_exception());
  }
  return endRun(failureReported() ? 1 : 0);
}

// Test builds only: makes the real pbroj fail inside its own handlers. Once
// the main window is on the screen, the handler of the edit eMesto (or of a
// header click on sgSpisak, when PBROJ_TEST_FAIL is "header") is wrapped so
// that after the real handler has run, the procedure failInHandler throws
// (or, when PBROJ_TEST_FAIL is "abort", abortInHandler aborts the key
// handler, and when it is "memory", exhaustInHandler asks for more memory
// than there is), and the matching event is sent as a user would. The shipped
// program has nothing of this.

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>

#include "seam_clicks.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

[[gnu::noinline]] void failInHandler(const char* which) {
  throw std::runtime_error(which);  // at: failInHandler
}

[[gnu::noinline]] void abortInHandler() {
  std::abort();  // at: abortInHandler
}

[[gnu::noinline]] void exhaustInHandler() {
  volatile std::size_t huge = std::size_t(1) << 60;
  ::operator delete(::operator new(huge));  // at: exhaustInHandler
}

namespace {

void injectOnceShown() {
  TFQEL* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TFQEL*>(widget); form && form->isVisible()) window = form;
  if (!window) {
    QTimer::singleShot(20, &injectOnceShown);
    return;
  }
  if (qgetenv("PBROJ_TEST_FAIL") == "header") {
    auto real = window->sgSpisak->OnHeaderClick;
    window->sgSpisak->OnHeaderClick = [real](TStringGrid* sender, int column) {
      real(sender, column);
      failInHandler("header click");
    };
    postHeaderClick(window->sgSpisak, 1);
  } else {
    auto real = window->eMesto->OnKeyDown;
    const QByteArray kind = qgetenv("PBROJ_TEST_FAIL");
    window->eMesto->OnKeyDown = [real, kind](TLabeledEdit* sender, int& key) {
      real(sender, key);
      if (kind == "abort") abortInHandler();
      if (kind == "memory") exhaustInHandler();
      failInHandler("key");
    };
    window->eMesto->setFocus();
    QCoreApplication::postEvent(window->eMesto,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n"));
  }
}

void startInjecting() { QTimer::singleShot(0, &injectOnceShown); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startInjecting)

#include "tapplication.h"

#include <QThread>

#include "accessibility_bus.h"
#include "failure_hook.h"
#include "messagedlg.h"
#include "tform.h"

TApplication* APPLICATION = nullptr;

namespace {

// QApplication keeps references to argc and argv for its whole life, so they
// live here.
int g_argc = 1;
char g_noPath[] = "";
char* g_argv[] = {g_noPath, nullptr};

// Hands `failure` to the program's failure handler. The failing operation is
// not resumed: a running loop ends with code 1, and the ordinary shutdown
// follows.
void reportAndLeaveLoop(std::exception_ptr failure) {
  reportFailure(failure);
  if (QCoreApplication::instance()->thread()->loopLevel() > 0) QCoreApplication::exit(1);
}

// Hands Qt the program's own path alone: argv[0], or an empty text when the
// process was started without one.
char** programPathOnly(int argc, char** argv) {
  if (argc > 0 && argv[0]) g_argv[0] = argv[0];
  return g_argv;
}

}  // namespace

TApplication::TApplication(int argc, char** argv)
    : QApplication(g_argc, programPathOnly(argc, argv)) {
  APPLICATION = this;
  watchAccessibilityBus();
}

TApplication::~TApplication() {
  // The main window goes first, while the application still exists.
  m_forms.clear();
  WaitMessage::freeWindow();
  APPLICATION = nullptr;
}

void TApplication::setTitle(const QString& title) {
  // Kept here, not handed to Qt as the display name: Qt would write that
  // name as the title of every untitled window, the wait message included.
  m_title = title;
}

void TApplication::adoptForm(TForm* form) {
  m_forms.emplace_back(form);
  try {
    form->fireOnCreate(this);
  } catch (...) {
    reportAndLeaveLoop(std::current_exception());
  }
  // The window exists on the window system's side from here on, still hidden.
  form->winId();
  if (!m_mainForm) m_mainForm = form;
}

int TApplication::Run() {
  if (failureReported()) return 1;
  if (!m_mainForm) return 0;
  m_mainForm->showFirstTime(startupShowFor(startupShowRequest()));
  letAccessibilityJoin();
  const int code = exec();
  return failureReported() ? 1 : code;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportAndLeaveLoop(std::current_exception());
    return true;
  }
}

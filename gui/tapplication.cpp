#include "tapplication.h"

#include <QFont>
#include <QPixmapCache>
#include <QThread>

#include "failure_hook.h"
#include "tform.h"

TApplication* APPLICATION = nullptr;

namespace {

// QApplication keeps references to argc and argv for its whole life, so they
// live here. Only the program name is passed on.
int g_argc = 1;
char g_programName[] = "pbroj";
char* g_argv[] = {g_programName, nullptr};

// Hands `failure` to the program's failure handler. The failing operation is
// not resumed: a running loop ends with code 1, and the ordinary shutdown
// follows.
void reportAndLeaveLoop(std::exception_ptr failure) {
  reportFailure(failure);
  if (QCoreApplication::instance()->thread()->loopLevel() > 0) QCoreApplication::exit(1);
}

}  // namespace

TApplication::TApplication(int /*argc*/, char** /*argv*/) : QApplication(g_argc, g_argv) {
  APPLICATION = this;
  // Every layout of the program is measured in this font: a line of 13
  // pixels and characters 11 pixels high at 96 dots per inch.
  setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  setStyle(QStringLiteral("Fusion"));
  // The style keeps its drawings for reuse, one per size drawn, up to 10 MB
  // by default; a window of this size needs a small part of that, and a
  // long session of resizing would otherwise only grow the cache.
  QPixmapCache::setCacheLimit(512);  // KiB
}

TApplication::~TApplication() {
  // The main window goes first, while the application still exists.
  m_forms.clear();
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

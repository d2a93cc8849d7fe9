#include "initialization_guard.h"

#include <QCoreApplication>
#include <cstdlib>

#include "memory_reserve.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

QtMessageHandler g_previous = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  // startingUp() holds until the application object is fully set up.
  if (type == QtFatalMsg && QCoreApplication::startingUp()) reportInitializationErrors();
}

}  // namespace

void reportInitializationErrors() {
  releaseMemoryReserve();
  writeReport(InitializationErrorsReport);
  try {
    showReportBox(InitializationErrorsReport);
  } catch (...) {
    showReportOnStandardError(InitializationErrorsReport);
  }
  std::_Exit(1);
}

void installInitializationGuard() { g_previous = qInstallMessageHandler(&onQtMessage); }

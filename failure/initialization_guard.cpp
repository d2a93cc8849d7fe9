#include "initialization_guard.h"

#include <QCoreApplication>
#include <cstdlib>

#include "memory_reserve.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

QtMessageHandler g_previous = nullptr;

#ifdef _WIN32
// Qt's word that the one platform plugin asked for could not be found or
// loaded. On Windows it would next show a box of its own, in English and
// titled with the executable's name, before it gives up; the report comes
// instead of it. Where a list of platforms names others to try, their turn
// is left to them.
bool platformPluginFailed(const QMessageLogContext& context, const QString& message) {
  if (!context.category || qstrcmp(context.category, "qt.qpa.plugin") != 0) return false;
  if (qEnvironmentVariable("QT_QPA_PLATFORM").contains(u';')) return false;
  return message.startsWith(QLatin1String("Could not find the Qt platform plugin")) ||
         message.startsWith(QLatin1String("Could not load the Qt platform plugin"));
}
#endif

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  // startingUp() holds until the application object is fully set up.
  if (!QCoreApplication::startingUp()) return;
  if (type == QtFatalMsg) reportInitializationErrors();
#ifdef _WIN32
  if (platformPluginFailed(context, message)) reportInitializationErrors();
#endif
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

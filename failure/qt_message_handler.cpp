#include "qt_message_handler.h"

#include <QCoreApplication>
#include <cstdlib>

#include "memory_reserve.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"
#ifndef _WIN32
#include "reporter.h"
#include "resource_failures.h"
#endif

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
#else
// A drawing surface that could not be allocated. Qt's raster backing store
// gets a null image, warns with this line and goes on with a painter that
// draws nothing: no error code, no exception and no failing call of the
// program's own shows it, so Qt's line is the one sign of it there is.
bool drawingSurfaceFailed(QtMsgType type, const QString& message) {
  return type != QtDebugMsg && type != QtInfoMsg &&
         message.startsWith(QLatin1String("QPainter::begin: Paint device returned engine == 0"));
}
#endif

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  // startingUp() holds until the application object is fully set up.
  if (QCoreApplication::startingUp()) {
    if (type == QtFatalMsg) reportInitializationErrors();
#ifdef _WIN32
    if (platformPluginFailed(context, message)) reportInitializationErrors();
#endif
  }
#ifndef _WIN32
  if (drawingSurfaceFailed(type, message)) reportDrawingSurfaceFailure();
#endif
}

}  // namespace

void reportInitializationErrors() {
#ifndef _WIN32
  // The reporter's tool shows the box in a process of its own, with the
  // starting limits: a box here would need the part of Qt being made.
  if (handOverInitializationErrors()) std::_Exit(1);
#endif
  releaseMemoryReserve();
  writeReport(InitializationErrorsReport);
  try {
    showReportBox(InitializationErrorsReport);
  } catch (...) {
    showReportOnStandardError(InitializationErrorsReport);
  }
  std::_Exit(1);
}

void installQtMessageHandler() { g_previous = qInstallMessageHandler(&onQtMessage); }

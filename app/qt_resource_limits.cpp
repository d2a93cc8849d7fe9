#include "qt_resource_limits.h"

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cstdlib>

#include "call_stack.h"
#include "memory_reserve.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

// Each of Qt's threads needs little stack; the default (the stack limit,
// often 8 MiB) would take that much address space per thread.
constexpr std::size_t kThreadStackSize = 512 * 1024;

QtMessageHandler g_previous = nullptr;
std::atomic<bool> g_startingUp{true};
std::atomic<bool> g_failing{false};

[[noreturn]] void reportExhaustion() {
  if (g_failing.exchange(true)) std::_Exit(1);  // the report itself ran out
  const bool onMainThread = QCoreApplication::instance() &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
  if (g_startingUp || !onMainThread) {
    writeReport(kInitializationErrorsReport);
    if (onMainThread) showReportBox(kInitializationErrorsReport);
    else (void)!write(STDERR_FILENO, kInitializationErrorsReport.data(), kInitializationErrorsReport.size());
    std::_Exit(1);
  }
  reportExhaustedMemory(captureStack(3));
}

bool tellsOfExhaustion(const QString& message) {
  // A thread that could not be started (Qt reports it as a critical
  // message), and a paint device without a paint engine: the window's
  // drawing surface that could not be allocated.
  return message.startsWith(QLatin1String("QThread::start: Thread creation error")) ||
         message.startsWith(QLatin1String("QPainter::begin: Paint device returned engine == 0"));
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  if (type != QtDebugMsg && type != QtInfoMsg && tellsOfExhaustion(message)) reportExhaustion();
}

}  // namespace

void prepareQtResources() {
  // The program's own work is all on the main thread: one heap arena is
  // enough, and every further arena would reserve 64 MiB of address space.
  mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, kThreadStackSize);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  g_previous = qInstallMessageHandler(&onQtMessage);
}

void startQtThreads() {
  // The first question to accessibility makes the platform's bridge, and
  // with it the session-bus connection's thread; the first window would.
  QAccessible::isActive();
  // The raster painter splits large fills over the global pool and waits
  // for them; one worker, made now and never retired, serves them all.
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(1);
  pool->setExpiryTimeout(-1);
  // The worker is made at once; waitForDone() would retire it again.
  pool->start([] {});
}

void endQtStartUp() { g_startingUp = false; }

#include "qt_resource_limits.h"

#include <malloc.h>
#include <pthread.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cstdlib>

#include "call_stack.h"
#include "initialization_guard.h"
#include "memory_reserve.h"
#include "reporter.h"

namespace {

// Each of Qt's threads needs little stack; the default (the stack limit,
// often 8 MiB) would take that much address space per thread.
constexpr std::size_t ThreadStackSize = 512 * 1024;

QtMessageHandler g_previous = nullptr;
std::atomic<bool> g_startingUp{true};
// Where the program's report of a failing resource stands: a drawing
// surface's report waits for the event loop, and a thread that fails
// meanwhile reports at once in its place.
enum Failing : int { NotFailing, ReportQueued, Reporting };
std::atomic<int> g_failing{NotFailing};
RawStack g_surfaceFailedAt;  // where a drawing surface could not be had

bool onMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A thread that could not be started: Qt would wait for it forever, so the
// report comes at once, through the reporter, whose tool shows its boxes in
// a process of its own (a box here would ask again for the part of Qt
// being made).
[[noreturn]] void reportThreadFailure() {
  // The report itself needed a thread: it cannot be made.
  if (g_failing.exchange(Reporting) == Reporting) std::_Exit(1);
  if (g_startingUp) endWithInitializationErrors();
  reportExhaustedMemory(captureStack(3));
}

// A drawing surface that could not be allocated: Qt goes on with a painter
// that draws nothing, so the report waits for the event loop. The reserve
// is kept for the report, which gives it back as it begins: given back at
// once, it was taken up by what Qt went on with, at an address-space limit
// the program starts right at, and the report's own box then failed.
void reportSurfaceFailure() {
  int notFailing = NotFailing;
  if (!g_failing.compare_exchange_strong(notFailing, ReportQueued)) return;
  if (g_startingUp || !onMainThread()) {
    g_failing = Reporting;
    releaseMemoryReserve();
    reportInitializationErrors();
  }
  g_surfaceFailedAt = captureStack(3);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        // A thread that failed in the meantime is reporting already.
        if (g_failing.exchange(Reporting) == ReportQueued) reportExhaustedMemory(g_surfaceFailedAt);
      },
      Qt::QueuedConnection);
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // Qt reports a thread that could not be started as a critical message.
  if (message.startsWith(QLatin1String("QThread::start: Thread creation error")))
    reportThreadFailure();
  if (message.startsWith(QLatin1String("QPainter::begin: Paint device returned engine == 0")))
    reportSurfaceFailure();
}

}  // namespace

void prepareQtResources() {
  // The program's own work is all on the main thread: one heap arena is
  // enough, and every further arena would reserve 64 MiB of address space.
  mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, ThreadStackSize);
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

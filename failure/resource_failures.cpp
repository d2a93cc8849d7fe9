#include "resource_failures.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

#include "memory_reserve.h"
#include "reporter.h"

namespace {

std::atomic<bool> g_startingUp{true};
std::atomic<bool> g_surfaceReportQueued{false};
RawStack g_surfaceFailedAt;  // where a drawing surface could not be had

bool onMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

void endResourceStartUp() noexcept { g_startingUp = false; }

void reportThreadNotStarted(const RawStack& stack) {
  if (g_startingUp) endWithInitializationErrors();
  reportExhaustedMemory(stack);
}

void reportDrawingSurfaceFailure() {
  if (g_surfaceReportQueued.exchange(true)) return;
  if (g_startingUp || !onMainThread()) endWithInitializationErrors();
  g_surfaceFailedAt = captureStack(3);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { reportExhaustedMemory(g_surfaceFailedAt); },
      Qt::QueuedConnection);
}

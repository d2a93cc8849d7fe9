#include "qt_resource_limits.h"

#include <malloc.h>
#include <pthread.h>

#include <QAccessible>
#include <QThreadPool>
#include <cstddef>

namespace {

// Each of Qt's threads needs little stack; the default (the stack limit,
// often 8 MiB) would take that much address space per thread.
constexpr std::size_t ThreadStackSize = 512 * 1024;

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

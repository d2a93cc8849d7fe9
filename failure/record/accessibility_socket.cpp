#include "accessibility_socket.h"

#include <atomic>

#ifndef _WIN32
#include <sys/socket.h>
#endif

namespace {

std::atomic<int> g_socket{-1};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void recordAccessibilitySocket(int fd) { g_socket.store(fd); }

void leaveAccessibilityBus() {
  const int fd = g_socket.exchange(-1);
#ifndef _WIN32
  // shutdown(), not close(): the descriptor stays the connection's, so no
  // other file can take its number while other threads still use it.
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
#else
  (void)fd;
#endif
}

#include "thread_signal_stack.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "call_stack.h"
#include "resource_failures.h"

namespace {

// Room for the crash handler and the unwinder it runs.
constexpr std::size_t SignalStackSize = 128 * 1024;

std::atomic<bool> g_everyThread{false};

// The calling thread's alternate stack, unmapped when the thread ends. A
// thread that has one already (a sanitizer's) keeps it.
class SignalStack {
 public:
  SignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    // Shared rather than private: a private writable mapping counts against
    // the limit of data, and a thread started right at that limit would go
    // without the stack its crash needs (GLib's logging of a failed
    // allocation recurses until its thread's stack runs out).
    void* memory = mmap(nullptr, SignalStackSize, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = SignalStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
      munmap(memory, SignalStackSize);
      return;
    }
    m_memory = memory;
  }
  ~SignalStack() {
    if (!m_memory) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    if (sigaltstack(&off, nullptr) == 0) munmap(m_memory, SignalStackSize);
  }
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  void* m_memory = nullptr;
};

void giveThreadASignalStack() { thread_local SignalStack stack; }

struct StartRequest {
  void* (*routine)(void*);
  void* argument;
};

void* startWithSignalStack(void* request) {
  const StartRequest start = *static_cast<StartRequest*>(request);
  delete static_cast<StartRequest*>(request);
  giveThreadASignalStack();
  return start.routine(start.argument);
}

using PthreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

PthreadCreate realPthreadCreate() {
  static const auto real = reinterpret_cast<PthreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
  return real;
}

}  // namespace

void installThreadSignalStack() {
  // The installing thread keeps its stack to the very end of the process,
  // past the destructors of its thread-local and static objects: it is
  // made in static storage and never destroyed.
  alignas(SignalStack) static unsigned char storage[sizeof(SignalStack)];
  new (storage) SignalStack;
  g_everyThread = true;
}

// Every thread the process starts, its own and those of the libraries it
// uses, is started through this; it is found before the C library's own,
// which it then calls with the thread's routine wrapped. A thread that the
// system refuses for want of memory or processes, or whose start finds no
// memory, is reported here (resource_failures.h): Qt, which starts most of
// them, only warns and then waits for the thread forever.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
  const PthreadCreate real = realPthreadCreate();
  if (!real) std::abort();
  if (!g_everyThread) return real(thread, attributes, routine, argument);
  auto* request = new (std::nothrow) StartRequest{routine, argument};
  if (!request) reportThreadNotStarted(captureStack(1));
  const int result = real(thread, attributes, &startWithSignalStack, request);
  if (result == 0) return 0;
  delete request;
  if (result == EAGAIN || result == ENOMEM) reportThreadNotStarted(captureStack(1));
  return result;
}

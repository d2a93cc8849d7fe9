#include "crash_handler.h"

#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <new>

#include "accessibility_socket.h"
#include "crash_record.h"
#include "memory_reserve.h"
#include "report_text.h"
#include "reporter.h"
#include "thread_signal_stack.h"
#include "throw_capture.h"

namespace {

// Signals that end a process by default; a crashed one may be ended by them
// while it waits for the crash-report tool.
constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr std::size_t MaxFrames = 256;

// Everything the handler needs is prepared here before any crash.
pid_t g_pid = 0;
std::uintptr_t g_loadAddress = 0;
std::uintptr_t g_textStart = 0;
std::uintptr_t g_textEnd = 0;
// The thread that reports the crash; 0 before any.
std::atomic<pid_t> g_crashingThread{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

struct Unwinding {
  CrashFrame frames[MaxFrames];
  std::size_t count = 0;
  bool reachedFault = false;  // past the handler's own frames
};

// Keeps the frames from the interrupted instruction outwards that lie in
// the executable. The interrupted frame is the first whose address is the
// instruction itself rather than a return address.
_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* argument) {
  auto& unwinding = *static_cast<Unwinding*>(argument);
  int beforeInstruction = 0;
  const std::uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (!unwinding.reachedFault) {
    if (!beforeInstruction) return _URC_NO_REASON;
    unwinding.reachedFault = true;
  }
  if (address >= g_textStart && address < g_textEnd) {
    unwinding.frames[unwinding.count++] = {address - g_loadAddress, beforeInstruction != 0};
    if (unwinding.count == MaxFrames) return _URC_END_OF_STACK;
  }
  return _URC_NO_REASON;
}

// std::terminate with an exception on its way ends in abort() too, but by
// then the frames of the procedure that threw may be unwound already (Clang
// unwinds into a noexcept function before it terminates, GCC does not): its
// report is made from the stack recorded at the throw.
std::terminate_handler g_previousTerminate = nullptr;
RawStack g_terminateStack;
// The thread that terminated with an exception; 0 before any.
std::atomic<pid_t> g_terminatingThread{0};

[[noreturn]] void onTerminate() {
  if (const std::exception_ptr exception = std::current_exception()) {
    pid_t none = 0;
    const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
    if (g_terminatingThread.compare_exchange_strong(none, thread))
      g_terminateStack = lastThrowStack();
    // Qt throws std::bad_alloc where an allocation fails inside it; through
    // a function that may not throw, that ends here: exhausted memory.
    try {
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      reportExhaustedMemory(lastThrowStack());
    } catch (...) {
    }
  }
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

// The frames of the stack recorded at the throw that lie in the executable.
void collectThrowFrames(Unwinding& unwinding) {
  for (std::size_t i = 0; i < g_terminateStack.count && unwinding.count < MaxFrames; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(g_terminateStack.frames[i]);
    if (address >= g_textStart && address < g_textEnd)
      unwinding.frames[unwinding.count++] = {address - g_loadAddress, false};
  }
}

// The crashed process may be ended while it waits: the signals that end a
// process do so again, even where a handler of their own was installed.
void allowEnding() {
  struct sigaction ending = {};
  ending.sa_handler = SIG_DFL;
  sigset_t endingSet;
  sigemptyset(&endingSet);
  for (int signal : EndingSignals) {
    sigaction(signal, &ending, nullptr);
    sigaddset(&endingSet, signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &endingSet, nullptr);
}

// Where a fault through a null pointer lands: its first 64 KiB, which are
// never mapped.
constexpr std::uintptr_t NullPageEnd = 64 * 1024;

void onCrash(int signal, siginfo_t* information, void*) {
  // The faulting thread's last error, before the handler's own calls touch it.
  const int lastError = errno;
  const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
  pid_t none = 0;
  if (!g_crashingThread.compare_exchange_strong(none, thread)) {
    // A crash within the report ends at once; a crash of another thread
    // waits here until the first one's report ends the process.
    if (none == thread) _exit(crashExitCode(signal));
    for (;;) pause();
  }
  // The crashed process answers nobody any more: a screen reader must not
  // wait for it while it reads the report's boxes, also where there is no
  // reporter to hand them to (reporter.h leaves the bus for every report
  // it takes).
  leaveAccessibilityBus();
  static Unwinding unwinding;
  if (signal == SIGABRT && g_terminatingThread.load() == thread && g_terminateStack.count > 0)
    collectThrowFrames(unwinding);
  else
    _Unwind_Backtrace(&collectFrame, &unwinding);
  static char record[MaxFrames * 24 + 32];
  const std::size_t length =
      formatCrashRecord(unwinding.frames, unwinding.count, record, sizeof record);
  // The one place of a crash's fixed work before its report: the report is
  // the reporter's (or the tool's) from here on.
  allowEnding();
  // A fault while the system gives no more memory, or a fault through a
  // null pointer right after an allocation failed on this thread (its last
  // error is still malloc's ENOMEM), is an allocation that failed where
  // nobody checked it (Qt's modules built without exceptions write through
  // the null pointer they got); an abort or a trap while no memory is left,
  // or right after an allocation failed on this thread, is a library that
  // gives up on a failed allocation (GLib does, and so does the C library
  // when it cannot register a thread-local destructor). The user gets the
  // report of exhausted memory.
  const bool givesUp = signal == SIGABRT || signal == SIGTRAP;
  const bool afterFailedAllocation =
      lastError == ENOMEM &&
      (givesUp ||
       (signal == SIGSEGV && reinterpret_cast<std::uintptr_t>(information->si_addr) < NullPageEnd));
  const bool allocationSignal = signal == SIGSEGV || signal == SIGBUS || givesUp;
  if (allocationSignal && (afterFailedAllocation || memoryIsExhausted()) &&
      reportExhaustedMemoryThroughReporter(record, length))
    _exit(1);
  reportCrash(signal, record, length);
  _exit(crashExitCode(signal));
}

// The executable's load address and the range its segments occupy.
int findExecutable(dl_phdr_info* info, std::size_t, void*) {
  g_loadAddress = info->dlpi_addr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    const std::uintptr_t end = start + segment.p_memsz;
    if (g_textStart == 0 || start < g_textStart) g_textStart = start;
    if (end > g_textEnd) g_textEnd = end;
  }
  return 1;  // the first entry is the executable
}

_Unwind_Reason_Code ignoreFrame(_Unwind_Context*, void*) { return _URC_NO_REASON; }

}  // namespace

std::size_t crashRecordOf(const RawStack& stack, char* out, std::size_t capacity) noexcept {
  CrashFrame frames[MaxFrames];
  std::size_t count = 0;
  for (std::size_t i = 0; i < stack.count && count < MaxFrames; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(stack.frames[i]);
    if (address >= g_textStart && address < g_textEnd)
      frames[count++] = {address - g_loadAddress, false};
  }
  return formatCrashRecord(frames, count, out, capacity);
}

void installCrashHandler() {
  g_pid = getpid();
  dl_iterate_phdr(&findExecutable, nullptr);

  // The unwinder sets itself up on its first use; let that happen now,
  // outside any signal handler.
  _Unwind_Backtrace(&ignoreFrame, nullptr);

  installThreadSignalStack();
  // A write to a connection whose other end has gone (the X server's) then
  // fails with EPIPE, which libxcb and Xlib take for the connection's loss,
  // and does not end the process unreported. The crash-report tool gets the
  // default action back.
  signal(SIGPIPE, SIG_IGN);
  g_previousTerminate = std::set_terminate(&onTerminate);

  struct sigaction action = {};
  action.sa_sigaction = &onCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  for (int signal : CrashSignals) sigaction(signal, &action, nullptr);
}

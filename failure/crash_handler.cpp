#include "crash_handler.h"

#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "crash_record.h"
#include "memory_reserve.h"
#include "report_file.h"
#include "report_text.h"
#include "thread_signal_stack.h"
#include "throw_capture.h"

extern char** environ;

namespace {

constexpr int CrashSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGBUS, SIGABRT};
// Signals that end a process by default; a crashed one may be ended by them
// while it waits for the crash-report tool.
constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr std::size_t MaxFrames = 256;

// Everything the handler needs is prepared here before any crash.
char g_tool[PATH_MAX + 32] = {};
char g_processId[24] = {};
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
  if (std::current_exception()) {
    pid_t none = 0;
    const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
    if (g_terminatingThread.compare_exchange_strong(none, thread))
      g_terminateStack = lastThrowStack();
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

// The report of exhausted memory in a procedure unknown, made before any
// crash: a signal handler cannot allocate.
char g_exhaustedMemoryBuffer[256] = {};
std::string_view g_exhaustedMemoryText;

void writeToStandardError(std::string_view text) {
  (void)!write(STDERR_FILENO, text.data(), text.size());
}

// `number` in decimal into `out`, which holds at least 12 bytes.
void formatDecimal(int number, char* out) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
}

// In the tool's process, before it runs: every signal is delivered again,
// and the tool ends when the crashed process does.
void prepareToolProcess() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_pid) _exit(127);  // the crashed process has ended already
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

// Runs the crash-report tool for a crash on `signal` with `record` on its
// standard input and waits for it. Returns false when it could not be run or
// did not finish its work.
bool runCrashReportTool(int signal, const char* record, std::size_t length) {
  char signalNumber[12];
  formatDecimal(signal, signalNumber);
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return false;
  // A plain clone rather than fork(): fork() runs the C library's fork
  // handlers, which take locks that the crashed code may hold.
  const long child = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
  if (child == 0) {
    prepareToolProcess();
    dup2(channel[0], STDIN_FILENO);
    char* const arguments[] = {g_tool, g_processId, signalNumber,
                               const_cast<char*>(reportFilePath()), nullptr};
    execve(g_tool, arguments, environ);
    _exit(127);
  }
  close(channel[0]);
  allowEnding();
  if (child < 0) {
    close(channel[1]);
    return false;
  }
  // The record is far smaller than a pipe's buffer.
  const bool sent = write(channel[1], record, length) == static_cast<ssize_t>(length);
  close(channel[1]);
  int status = 0;
  while (waitpid(static_cast<pid_t>(child), &status, 0) < 0 && errno == EINTR) {
  }
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fault while the system gives no more memory is an allocation that
// failed where nobody checked it (Qt's modules built without exceptions
// write through the null pointer they got): it is the report of exhausted
// memory that the user gets. The report runs on the faulting thread's own
// stack, once the handler has returned into it.
RawStack g_faultStack;

[[noreturn]] void reportFaultOfExhaustedMemory() { reportExhaustedMemory(g_faultStack); }

_Unwind_Reason_Code collectFaultAddress(_Unwind_Context* context, void* argument) {
  auto& reached = *static_cast<bool*>(argument);
  int beforeInstruction = 0;
  const std::uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (!reached) {
    if (!beforeInstruction) return _URC_NO_REASON;
    reached = true;
  }
  // Kept as return addresses are, one past the instruction.
  g_faultStack.frames[g_faultStack.count++] =
      reinterpret_cast<const void*>(address + (beforeInstruction ? 1 : 0));
  return g_faultStack.count == g_faultStack.frames.size() ? _URC_END_OF_STACK : _URC_NO_REASON;
}

bool resumeInExhaustedMemoryReport(int signal, pid_t thread, void* context) {
#if defined(__x86_64__)
  // The boxes need the main thread.
  if ((signal != SIGSEGV && signal != SIGBUS) || thread != g_pid || !memoryIsExhausted())
    return false;
  bool reached = false;
  _Unwind_Backtrace(&collectFaultAddress, &reached);
  auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  // Below the interrupted code's red zone, aligned as on entry to a
  // function, with no return address to unwind into.
  auto stack = static_cast<std::uintptr_t>(registers[REG_RSP]) - 128 - 4096;
  stack = (stack & ~std::uintptr_t{15}) - 8;
  *reinterpret_cast<std::uintptr_t*>(stack) = 0;
  registers[REG_RSP] = static_cast<greg_t>(stack);
  registers[REG_RIP] = reinterpret_cast<greg_t>(&reportFaultOfExhaustedMemory);
  return true;
#else
  (void)signal, (void)thread, (void)context;
  return false;
#endif
}

void onCrash(int signal, siginfo_t*, void* context) {
  const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
  pid_t none = 0;
  if (!g_crashingThread.compare_exchange_strong(none, thread)) {
    // A crash within the report ends at once; a crash of another thread
    // waits here until the first one's report ends the process.
    if (none == thread) _exit(crashExitCode(signal));
    for (;;) pause();
  }
  if (resumeInExhaustedMemoryReport(signal, thread, context)) return;
  // Qt's code that the report's boxes run may fault or abort on an
  // allocation it does not check: the report of exhausted memory ran out of
  // memory itself, and ends as it does when its own allocation fails.
  if (exhaustedMemoryIsReported()) endExhaustedMemoryReport();
  // A library that aborts when an allocation fails (GLib does), or a fault
  // off the main thread, with the system refusing memory: the report of
  // exhausted memory, without the boxes that a signal handler cannot show.
  if ((signal == SIGABRT || signal == SIGSEGV || signal == SIGBUS) && systemRefusesMemory()) {
    writeReport(g_exhaustedMemoryText);
    writeToStandardError(g_exhaustedMemoryText);
    _exit(1);
  }
  const std::string_view firstLine = crashFirstLine(signal);
  writeReport(firstLine);
  writeReport(LineBreak);

  static Unwinding unwinding;
  if (signal == SIGABRT && g_terminatingThread.load() == thread && g_terminateStack.count > 0)
    collectThrowFrames(unwinding);
  else
    _Unwind_Backtrace(&collectFrame, &unwinding);
  static char record[MaxFrames * 24 + 32];
  const std::size_t length =
      formatCrashRecord(unwinding.frames, unwinding.count, record, sizeof record);
  if (!runCrashReportTool(signal, record, length)) {
    writeToStandardError(firstLine);
    writeToStandardError(LineBreak);
  }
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

void installCrashHandler() {
  g_pid = getpid();
  formatDecimal(g_pid, g_processId);
  const std::string tool = executableDirectory() + "/" + std::string(CrashReportToolName);
  if (tool.size() >= sizeof g_tool) return;
  std::memcpy(g_tool, tool.c_str(), tool.size() + 1);
  dl_iterate_phdr(&findExecutable, nullptr);
  std::string exhausted;
  for (const std::string& piece : unrecoverableReportPieces(
           CallLine{"???", 0}, ExhaustedMemoryNumber, ExhaustedMemoryDescription))
    exhausted += piece;
  const std::size_t length = std::min(exhausted.size(), sizeof g_exhaustedMemoryBuffer);
  std::memcpy(g_exhaustedMemoryBuffer, exhausted.data(), length);
  g_exhaustedMemoryText = std::string_view(g_exhaustedMemoryBuffer, length);

  // The unwinder sets itself up on its first use; let that happen now,
  // outside any signal handler.
  _Unwind_Backtrace(&ignoreFrame, nullptr);

  installThreadSignalStack();
  g_previousTerminate = std::set_terminate(&onTerminate);

  struct sigaction action = {};
  action.sa_sigaction = &onCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  for (int signal : CrashSignals) sigaction(signal, &action, nullptr);
}

#include "crash_handler.h"

#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unwind.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "crash_record.h"
#include "report_file.h"
#include "report_text.h"

extern char** environ;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGBUS};
constexpr std::size_t kMaxFrames = 256;

// Everything the handler needs is prepared here before any crash.
alignas(16) char g_alternateStack[128 * 1024];
char g_executable[PATH_MAX + 1] = {};
char g_tool[PATH_MAX + 32] = {};
std::uintptr_t g_loadAddress = 0;
std::uintptr_t g_textStart = 0;
std::uintptr_t g_textEnd = 0;
volatile sig_atomic_t g_crashing = 0;

struct Unwinding {
  CrashFrame frames[kMaxFrames];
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
    if (unwinding.count == kMaxFrames) return _URC_END_OF_STACK;
  }
  return _URC_NO_REASON;
}

void writeToStandardError(const char* text) { (void)!write(STDERR_FILENO, text, strlen(text)); }

// Runs the crash-report tool with `record` on its standard input and waits
// for it. Returns false when it could not be run or did not finish its work.
bool runCrashReportTool(const char* record, std::size_t length) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return false;
  // A plain clone rather than fork(): fork() runs the C library's fork
  // handlers, which take locks that the crashed code may hold.
  const long child = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
  if (child == 0) {
    dup2(channel[0], STDIN_FILENO);
    char* const arguments[] = {g_tool, g_executable, nullptr};
    execve(g_tool, arguments, environ);
    _exit(127);
  }
  close(channel[0]);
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

void onCrash(int signal, siginfo_t*, void*) {
  if (g_crashing) _exit(crashExitCode(signal));
  g_crashing = 1;
  writeReport(kGeneralProtectionFault);
  writeReport(kLineBreak);

  static Unwinding unwinding;
  _Unwind_Backtrace(&collectFrame, &unwinding);
  static char record[kMaxFrames * 24 + 32];
  const std::size_t length =
      formatCrashRecord(unwinding.frames, unwinding.count, record, sizeof record);
  if (!runCrashReportTool(record, length)) {
    writeToStandardError(kGeneralProtectionFault.data());
    writeToStandardError("\r\n");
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
  const ssize_t length = readlink("/proc/self/exe", g_executable, PATH_MAX);
  if (length <= 0) return;
  g_executable[length] = '\0';
  const std::string tool = executableDirectory() + "/" + std::string(kCrashReportToolName);
  if (tool.size() >= sizeof g_tool) return;
  std::memcpy(g_tool, tool.c_str(), tool.size() + 1);
  dl_iterate_phdr(&findExecutable, nullptr);

  // The unwinder sets itself up on its first use; let that happen now,
  // outside any signal handler.
  _Unwind_Backtrace(&ignoreFrame, nullptr);

  stack_t alternate{};
  alternate.ss_sp = g_alternateStack;
  alternate.ss_size = sizeof g_alternateStack;
  sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &onCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

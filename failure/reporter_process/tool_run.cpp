#include "tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "report_file.h"
#include "report_text.h"

extern char** environ;

namespace {

void writeToStandardError(std::string_view text) {
  (void)!write(STDERR_FILENO, text.data(), text.size());
}

// In the tool's process, before it runs: every signal delivered again with
// its default action, and the tool ends when the process that started it
// does.
void prepareToolProcess(pid_t parent) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // its starter has ended already
}

struct ToolStart {
  pid_t parent;
  int input;
  char* const* arguments;
};

int startTool(void* data) {
  const auto& start = *static_cast<const ToolStart*>(data);
  prepareToolProcess(start.parent);
  dup2(start.input, STDIN_FILENO);
  execve(start.arguments[0], start.arguments, environ);
  _exit(127);
}

// The tool's process starts on a stack of its own, private to it: the
// crash handler runs on a shared one (thread_signal_stack.cpp), which a
// copy of the process would go on writing beside this one.
alignas(64) unsigned char g_toolStack[64 * 1024];

}  // namespace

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

// A plain clone rather than fork(): fork() runs the C library's fork
// handlers, which take locks that crashed code may hold.
ToolEnd runTool(char* const* arguments, const char* input, std::size_t length, int watched) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return ToolEnd::NotRun;
  ToolStart start{getpid(), channel[0], arguments};
  const int child = clone(&startTool, g_toolStack + sizeof g_toolStack, SIGCHLD, &start);
  close(channel[0]);
  if (child < 0) {
    close(channel[1]);
    return ToolEnd::NotRun;
  }
  const auto tool = static_cast<pid_t>(child);
  // The record is far smaller than a pipe's buffer.
  const bool sent = length == 0 || write(channel[1], input, length) == static_cast<ssize_t>(length);
  close(channel[1]);
  const int toolEnd = watched < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_open, tool, 0));
  if (toolEnd >= 0) {
    for (;;) {
      pollfd both[2] = {{watched, POLLIN, 0}, {toolEnd, POLLIN, 0}};
      if (poll(both, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (both[1].revents) break;
      char ignored;
      const ssize_t got = both[0].revents ? recv(watched, &ignored, 1, MSG_DONTWAIT) : 1;
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        kill(tool, SIGKILL);
        waitpid(tool, nullptr, 0);
        close(toolEnd);
        return ToolEnd::ProgramGone;
      }
    }
    close(toolEnd);
  }
  int status = 0;
  while (waitpid(tool, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return ToolEnd::NotRun;
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ToolEnd::Finished
                                                               : ToolEnd::Failed;
}

ToolEnd reportThroughTool(const ToolTarget& target, bool initialization, int signal,
                          const char* record, std::size_t length, bool first, int watched) {
  char signalNumber[12];
  formatDecimal(signal, signalNumber);
  char* const writeMode = const_cast<char*>(first ? "new" : "append");
  char* const tool = const_cast<char*>(target.tool);
  char* const path = const_cast<char*>(target.reportFile);
  char* const crash[] = {tool,
                         const_cast<char*>("crash"),
                         const_cast<char*>(target.programId),
                         signalNumber,
                         path,
                         writeMode,
                         nullptr};
  char* const start[] = {tool, const_cast<char*>("initialization"), path, writeMode, nullptr};
  const ToolEnd end = runTool(initialization ? start : crash, record, length, watched);
  const std::string_view firstLine =
      initialization ? InitializationErrorsReport : crashFirstLine(signal);
  if (end == ToolEnd::NotRun) {
    // Without the tool no line can be named: the report's fixed text.
    if (initialization) {
      writeReportFor(path, firstLine, first);
    } else {
      char text[64];
      const std::size_t size = firstLine.copy(text, sizeof text - LineBreak.size());
      const std::size_t total = size + LineBreak.copy(text + size, LineBreak.size());
      writeReportFor(path, std::string_view(text, total), first);
    }
  }
  if (end == ToolEnd::NotRun || end == ToolEnd::Failed) {
    writeToStandardError(firstLine);
    if (!initialization) writeToStandardError(LineBreak);
  }
  return end;
}

#include "reporter.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility_socket.h"
#include "call_stack.h"
#include "crash_handler.h"
#include "lost_connection_report.h"
#include "report_file.h"
#include "report_text.h"
#include "reporter_channel.h"
#include "reporter_launch.h"
#include "tool_run.h"
#include "window_system_loss.h"

extern char** environ;

namespace {

SharedPage* g_page = nullptr;
int g_channel = -1;  // the program's end of the socket pair
// Whether the main window has been shown, and whether main() has returned,
// with or without a reporter.
std::atomic<bool> g_mainWindowShown{false};
std::atomic<bool> g_runEnded{false};
pid_t g_program = 0;
char g_programId[24] = {};
char g_tool[PATH_MAX + 32] = {};

void writeToStandardError(std::string_view text) {
  (void)!write(STDERR_FILENO, text.data(), text.size());
}

// Where this process reports through the tool itself.
ToolTarget ownToolTarget() noexcept { return ToolTarget{g_tool, g_programId, reportFilePath()}; }

// `descriptor` moved to a number above the reporter's fixed ones, so that
// setting those up in the reporter's process overwrites none of the others;
// -1 when it cannot be.
int aboveReporterDescriptors(int descriptor) {
  if (descriptor < 0 || descriptor > ReporterPage) return descriptor;
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, ReporterPage + 1);
  close(descriptor);
  return moved;
}

// Set by the reporter's process when its exec fails: then there is no
// reporter, and the crash handler runs the tool itself.
std::atomic<bool> g_reporterExecFailed{false};

// What the reporter is started with, kept as it is for the whole run: its
// process reads it until its exec, which this process does not wait for.
// The environment is a copy of the list as main() found it, which the
// program's start-up goes on to change.
struct ReporterStart {
  std::string executable;
  std::string programFile;
  std::vector<char*> environment;
  char* arguments[6] = {};
  ReporterLaunch launch{};

  // False when there is no memory for it.
  bool prepare(const std::string& program, const std::string& directory, int socket,
               int memory) noexcept {
    try {
      executable = directory + "/" + std::string(ReporterName);
      programFile = program;
      for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
      environment.push_back(nullptr);
    } catch (...) {
      return false;
    }
    arguments[0] = executable.data();
    arguments[1] = g_programId;
    arguments[2] = const_cast<char*>(reportFilePath());
    arguments[3] = g_tool;
    arguments[4] = programFile.data();
    launch = ReporterLaunch{executable.c_str(),   arguments, environment.data(), socket, memory,
                            &g_reporterExecFailed};
    return true;
  }
};
// Never destroyed: an exit may come before the reporter's exec.
ReporterStart* g_reporterStart = nullptr;

// The thread whose report is under way; 0 while there is none.
std::atomic<pid_t> g_reportingThread{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void releaseReport() noexcept { g_reportingThread = 0; }

enum class HandOver { NoReporter, Answered, NotDone, Lost };

// Sends `request` and waits for the reporter's answer.
HandOver handOver(char request) noexcept {
  if (g_channel < 0 || g_reporterExecFailed) return HandOver::NoReporter;
  // The start-up watchdog's alarm is held off this thread while it waits:
  // its handler would find this thread's own report under way and end the
  // process before the answer. Another thread takes the alarm and waits for
  // this report's end, or the alarm stays pending.
  sigset_t alarmOnly;
  sigset_t previous;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarmOnly, &previous);
  // The failing process answers nobody while it waits: a screen reader
  // must not wait for it while it reads the report's boxes.
  leaveAccessibilityBus();
  HandOver result = HandOver::NoReporter;
  if (send(g_channel, &request, 1, MSG_NOSIGNAL) == 1) {
    for (;;) {
      char answer = 0;
      const ssize_t got = read(g_channel, &answer, 1);
      if (got < 0 && errno == EINTR) continue;
      result = got != 1 ? HandOver::Lost : answer == Done ? HandOver::Answered : HandOver::NotDone;
      break;
    }
    // The socket's end closed without a reporter ever started.
    if (result == HandOver::Lost && g_reporterExecFailed) result = HandOver::NoReporter;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

// An exit() that no report came before: a library gave up on the process.
void onExit() {
  if (!g_page || getpid() != g_program || claimReport() != Claim::Claimed) return;
  if (g_page->ended.exchange(1) != 0) return;
  handOver(ExitRequest);
}

// An exit() after the main window has been shown with the X connection in
// error: Qt's xcb platform gave up on the lost connection, the failure
// GUI/6021, written by the reporter; by this process only where no reporter
// runs or it could not make the report. Registered once the main window is
// shown, so that it runs before the destructors of everything made until
// then, and before onExit, which any other exit is left to.
void onExitAfterShown() {
  if (getpid() != g_program || g_runEnded) return;
  const int connectionError = windowSystemConnectionError();
  if (connectionError == 0 || claimReport() != Claim::Claimed) return;
  if (g_page && g_page->ended.exchange(1) != 0) return;
  if (g_page) {
    g_page->connectionError = connectionError;
    g_page->length = crashRecordOf(captureStack(1), g_page->record, RecordCapacity);
    if (handOver(LostConnectionRequest) == HandOver::Answered) return;
  }
  try {
    const std::string text = lostConnectionReport(connectionError, ownCallLines(captureStack(1)));
    writeReport(text);
    writeToStandardError(text);
  } catch (...) {
    // No memory for the text either: Qt's own line on standard error stands.
  }
}

}  // namespace

Claim claimReport() noexcept {
  const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
  pid_t none = 0;
  if (g_reportingThread.compare_exchange_strong(none, thread)) return Claim::Claimed;
  if (none == thread) return Claim::OwnReportUnderWay;
  for (;;) pause();
}

void startReporter() {
  if (g_program != 0) return;
  g_program = getpid();
  formatDecimal(g_program, g_programId);
  const std::string program = executableFile();
  const std::string directory = directoryOf(program);
  const std::string tool = directory + "/" + std::string(CrashReportToolName);
  if (tool.size() < sizeof g_tool) std::memcpy(g_tool, tool.c_str(), tool.size() + 1);
  const int memory = aboveReporterDescriptors(memfd_create("pbroj-report", MFD_CLOEXEC));
  if (memory < 0) return;
  void* page =
      ftruncate(memory, sizeof(SharedPage)) == 0
          ? mmap(nullptr, sizeof(SharedPage), PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0)
          : MAP_FAILED;
  int ends[2];
  if (page == MAP_FAILED || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    if (page != MAP_FAILED) munmap(page, sizeof(SharedPage));
    close(memory);
    return;
  }
  g_page = new (page) SharedPage{};
  ends[1] = aboveReporterDescriptors(ends[1]);
  g_reporterStart = new (std::nothrow) ReporterStart;
  const bool started = ends[1] >= 0 && g_reporterStart &&
                       g_reporterStart->prepare(program, directory, ends[1], memory) &&
                       launchReporter(g_reporterStart->launch);
  // The reporter's process has its own copies of both.
  close(memory);
  if (ends[1] >= 0) close(ends[1]);
  if (!started) {
    // No reporter: the crash handler runs the tool itself.
    close(ends[0]);
    munmap(page, sizeof(SharedPage));
    g_page = nullptr;
    delete g_reporterStart;
    g_reporterStart = nullptr;
    return;
  }
  g_channel = ends[0];
  keepReportWrittenIn(&g_page->reportWritten);
  std::atexit(&onExit);
}

void noteMainWindowShown() noexcept {
  if (!g_mainWindowShown.exchange(true)) std::atexit(&onExitAfterShown);
  if (g_page) g_page->mainWindowShown = 1;
}

int endRun(int exitCode) noexcept {
  g_runEnded = true;
  if (g_page) g_page->ended = 1;
  return exitCode;
}

void reportCrash(int signal, const char* record, std::size_t length) noexcept {
  // A crash within this thread's own report under way: that report stands.
  if (getpid() == g_program && claimReport() != Claim::Claimed) return;
  if (g_page && g_page->ended.exchange(1) == 0 && getpid() == g_program) {
    g_page->signal = signal;
    g_page->length = length < RecordCapacity ? length : 0;
    std::memcpy(g_page->record, record, g_page->length);
    switch (handOver(CrashRequest)) {
      case HandOver::Answered:
      case HandOver::NotDone:  // the reporter did what it could
        return;
      case HandOver::Lost:  // the reporter itself has gone
        writeToStandardError(crashFirstLine(signal));
        writeToStandardError(LineBreak);
        return;
      case HandOver::NoReporter:
        break;
    }
  }
  reportThroughTool(ownToolTarget(), false, signal, record, length, !reportWritten(), -1);
}

bool reportExhaustedMemoryThroughReporter(const char* record, std::size_t length) noexcept {
  if (!g_page || getpid() != g_program || claimReport() != Claim::Claimed) return false;
  if (g_page->ended.exchange(1) != 0) {
    releaseReport();
    return false;
  }
  g_page->length = length < RecordCapacity ? length : 0;
  std::memcpy(g_page->record, record, g_page->length);
  const HandOver result = handOver(ExhaustedMemoryRequest);
  if (result == HandOver::Answered) return true;
  g_page->ended = 0;  // the program reports it itself
  releaseReport();
  return false;
}

bool handOverInitializationErrors() noexcept {
  if (getpid() == g_program && claimReport() != Claim::Claimed) _exit(1);
  const HandOver result = g_page && g_page->ended.exchange(1) == 0 && getpid() == g_program
                              ? handOver(InitializationRequest)
                              : HandOver::NoReporter;
  return result != HandOver::NoReporter;
}

void endWithInitializationErrors() noexcept {
  if (!handOverInitializationErrors()) {
    writeReport(InitializationErrorsReport);
    writeToStandardError(InitializationErrorsReport);
  }
  _exit(1);
}

const char* crashReportToolPath() noexcept { return g_tool; }

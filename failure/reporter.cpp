#include "reporter.h"

#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility_socket.h"
#include "call_stack.h"
#include "crash_handler.h"
#include "crash_record.h"
#include "error_record.h"
#include "gui_error.h"
#include "report_file.h"
#include "report_text.h"
#include "window_system_loss.h"

extern char** environ;

namespace {

// Room for the crash record of 256 frames (crash_handler.cpp).
constexpr std::size_t RecordCapacity = 256 * 24 + 32;

// What the program and the reporter share, set aside before the fork. The
// program writes its flags as they change, the rest only just before it
// hands a report over.
struct SharedPage {
  std::atomic<int> mainWindowShown;
  std::atomic<int> ended;          // main() returned, or a report was handed over
  std::atomic<int> reportWritten;  // a report of this run is in the report file (report_file.h)
  int signal;
  int connectionError;  // the X connection's, for a LostConnectionRequest
  std::size_t length;
  char record[RecordCapacity];
};
static_assert(std::atomic<int>::is_always_lock_free);

enum Request : char {
  CrashRequest = 'C',
  ExitRequest = 'X',
  InitializationRequest = 'I',
  ExhaustedMemoryRequest = 'M',
  LostConnectionRequest = 'L',
};
constexpr char Done = 'D';
constexpr char NotDone = 'N';  // the tool could not be run

SharedPage* g_page = nullptr;
int g_channel = -1;  // the program's end of the socket pair
// Whether the main window has been shown, and whether main() has returned,
// with or without a reporter.
std::atomic<bool> g_mainWindowShown{false};
std::atomic<bool> g_runEnded{false};
pid_t g_program = 0;
char g_programId[24] = {};
char g_tool[PATH_MAX + 32] = {};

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

// The writable data of Qt's and X's libraries, which hold the most of the
// pages the program writes in its start-up: left out of the reporter's copy
// of the process, whose own code runs none of theirs. The fork then copies
// less, and the program's first write to each of those pages afterwards is
// no copy-on-write fault. The program's later processes get them again.
class LibraryDataOutsideTheReporter {
 public:
  LibraryDataOutsideTheReporter() {
    dl_iterate_phdr(&collect, this);
    for (std::size_t i = 0; i < m_count; ++i)
      madvise(m_ranges[i].start, m_ranges[i].length, MADV_DONTFORK);
  }
  ~LibraryDataOutsideTheReporter() {
    for (std::size_t i = 0; i < m_count; ++i)
      madvise(m_ranges[i].start, m_ranges[i].length, MADV_DOFORK);
  }
  LibraryDataOutsideTheReporter(const LibraryDataOutsideTheReporter&) = delete;
  LibraryDataOutsideTheReporter& operator=(const LibraryDataOutsideTheReporter&) = delete;

 private:
  struct Range {
    void* start;
    std::size_t length;
  };

  static bool leftOut(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return name.starts_with("libQt6") || name.starts_with("libX11.so");
  }

  // Each writable segment whole, from its first page to its last: its
  // read-only relocations, its data and its zeroed part.
  static int collect(dl_phdr_info* info, std::size_t, void* data) {
    auto& self = *static_cast<LibraryDataOutsideTheReporter*>(data);
    if (!info->dlpi_name || !leftOut(info->dlpi_name)) return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum && self.m_count < MaxRanges; ++i) {
      const ElfW(Phdr)& segment = info->dlpi_phdr[i];
      if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_W)) continue;
      const std::uintptr_t begin = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
      const std::uintptr_t end =
          (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
      self.m_ranges[self.m_count++] = {reinterpret_cast<void*>(begin), end - begin};
    }
    return 0;
  }

  static constexpr std::size_t MaxRanges = 16;
  Range m_ranges[MaxRanges] = {};
  std::size_t m_count = 0;
};

void writeToStandardError(std::string_view text) {
  (void)!write(STDERR_FILENO, text.data(), text.size());
}

enum class ToolEnd { Finished, NotRun, Failed, ProgramGone };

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

// Runs the crash-report tool with `arguments` and `input` on its standard
// input and waits for it. While it runs, an end-of-file on `watched` (the
// program's end of the socket, when not -1) means the program has ended:
// the tool is ended too. A plain clone rather than fork(): fork() runs the
// C library's fork handlers, which take locks that crashed code may hold.
ToolEnd runTool(char* const* arguments, const char* input, std::size_t length, int watched) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return ToolEnd::NotRun;
  const pid_t parent = getpid();
  const long child = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
  if (child == 0) {
    prepareToolProcess(parent);
    dup2(channel[0], STDIN_FILENO);
    execve(arguments[0], arguments, environ);
    _exit(127);
  }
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

// Runs the tool for the report of a crash on `signal` (0: an exit without a
// report after start-up) or, with `initialization`, for "Initialization
// errors", and does what is left of the report when the tool could not:
// the whole text to the report file when it never ran, the first line to
// standard error when it did not finish.
ToolEnd reportThroughTool(bool initialization, int signal, const char* record, std::size_t length,
                          bool first, int watched) {
  char signalNumber[12];
  formatDecimal(signal, signalNumber);
  char* const writeMode = const_cast<char*>(first ? "new" : "append");
  char* const path = const_cast<char*>(reportFilePath());
  char* const crash[] = {
      g_tool, const_cast<char*>("crash"), g_programId, signalNumber, path, writeMode, nullptr};
  char* const start[] = {g_tool, const_cast<char*>("initialization"), path, writeMode, nullptr};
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

// The return addresses of the shared page's crash record (`length` bytes),
// in the reporter: a copy of the program's process made before anything
// ran, with the same image at the same address.
RawStack stackOfRecord(std::size_t length) {
  std::uintptr_t loadAddress = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
        return 1;  // the first entry is the executable
      },
      &loadAddress);
  RawStack stack;
  for (const CrashFrame& frame : parseCrashRecord(std::string_view(g_page->record, length))) {
    if (stack.count == stack.frames.size()) break;
    stack.frames[stack.count++] = reinterpret_cast<const void*>(loadAddress + frame.offset);
  }
  return stack;
}

// Without the tool the reporter names the procedure itself: it is a copy
// of the program's process made before anything ran, with the same image at
// the same address, and it has memory. The report goes to the file and to
// standard error. False when it could not be made.
bool reportExhaustedMemoryWithoutTool(std::size_t length, bool first) {
  const RawStack stack = stackOfRecord(length);
  std::string text;
  try {
    const std::vector<CallLine> calls = ownCallLines(stack);
    for (const std::string& piece :
         unrecoverableReportPieces(calls.empty() ? CallLine{"???", 0} : calls.front(),
                                   ExhaustedMemoryNumber, ExhaustedMemoryDescription))
      text += piece;
  } catch (...) {
    return false;
  }
  writeReportFor(reportFilePath(), text, first);
  writeToStandardError(text);
  return true;
}

// The report of a lost X connection whose error is `error`, with the
// program's procedures on `stack`: the failure GUI/6021.
std::string lostConnectionReport(int error, const RawStack& stack) {
  ErrorRecord record;
  record.genCode = GenGui;
  record.subSystem = "GUI";
  record.subCode = 6021;
  record.severity = SeverityError;
  record.description = guiErrorDescription(6021);
  record.operation =
      "The X11 connection broke (error " + std::to_string(error) + "). Did the X11 server die?";
  return buildReportText(record, ownCallLines(stack));
}

// A lost X connection, reported by the reporter itself, to the file and
// standard error: no box can be shown without the display, and the
// program's process may have no descriptor left to open the file with (what
// it was short of may have broken the connection). False when it could not
// be made.
bool reportLostConnection(std::size_t length, bool first) {
  std::string text;
  try {
    text = lostConnectionReport(g_page->connectionError, stackOfRecord(length));
  } catch (...) {
    return false;
  }
  writeReportFor(reportFilePath(), text, first);
  writeToStandardError(text);
  return true;
}

// The exit information of a pidfd (Linux 6.15 and later): the exit code, in
// the form waitpid() gives it, kept once the process's parent has waited for
// it.
struct PidfdInfo {
  std::uint64_t mask;
  std::uint64_t cgroupId;
  std::uint32_t ids[11];
  std::int32_t exitCode;
};
static_assert(sizeof(PidfdInfo) == 64);
constexpr std::uint64_t PidfdInfoExit = 1 << 3;
constexpr unsigned long PidfdGetInfo = _IOWR(0xFF, 11, PidfdInfo);

// How the program's process ended, in the form waitpid() gives it, as a
// process that is not its parent can learn it: from the program's
// /proc/PID/stat (`statFile`, opened while it ran) while the process is
// there, that is until its parent has waited for it; after that from its
// pidfd, on a kernel that keeps the exit information. -1 when neither
// tells.
int programEndStatus(int statFile, int pidfd) {
  char text[1024];
  const ssize_t size = statFile < 0 ? -1 : pread(statFile, text, sizeof text - 1, 0);
  if (size > 0) {
    text[size] = '\0';
    // The exit code is field 52; the fields after the name, which may hold
    // spaces and parentheses, begin at field 3.
    const char* field = std::strrchr(text, ')');
    for (int number = 2; field && number < 52; ++field) {
      if (*field == '\0') return -1;  // a kernel that does not show it
      if (*field == ' ') ++number;
    }
    int status = 0;
    for (; field && *field >= '0' && *field <= '9'; ++field) status = status * 10 + (*field - '0');
    return status;
  }
  // The information is kept once the parent has waited, which it does at
  // once as a rule: a bounded wait of a second.
  for (int tries = 0; pidfd >= 0 && tries < 200; ++tries) {
    PidfdInfo info{};
    info.mask = PidfdInfoExit;
    if (ioctl(pidfd, PidfdGetInfo, &info) != 0) break;  // an older kernel
    if (info.mask & PidfdInfoExit) return info.exitCode;
    poll(nullptr, 0, 5);
  }
  return -1;
}

// The program's end of the socket has been closed with no report handed
// over and without main() returning: the program's process was ended by a
// signal that no handler saw (the kernel gives a fault the default action
// when its signal is blocked, or when no stack is left to run the handler
// on), or by SIGKILL, or by _exit(). A crash signal is reported as the
// crash handler would have: "Initialization errors" before the main window
// has been shown, the crash report after, without call lines.
void reportUnhandledEnd(int statFile, int pidfd) {
  const int status = programEndStatus(statFile, pidfd);
  const int signal = status & 0x7f;
  if (status < 0 || signal == 0 || !isCrashSignal(signal)) return;
  const bool first = g_page->reportWritten.load() == 0;
  if (g_page->mainWindowShown.load() != 0)
    reportThroughTool(false, signal, nullptr, 0, first, -1);
  else
    reportThroughTool(true, 0, nullptr, 0, first, -1);
}

// The reporter's process: serves the program's requests until its end of
// the socket is closed.
[[noreturn]] void runReporter(int channel) {
  prctl(PR_SET_NAME, "pbroj-reporter");
  // A tool that ends before it has read its record must not end the
  // reporter; the tool itself gets the default action back.
  signal(SIGPIPE, SIG_IGN);
  // How the program ends can be learnt only while its process is there, or
  // through a pidfd held from before.
  char statPath[48] = "/proc/";
  std::strcat(statPath, g_programId);
  std::strcat(statPath, "/stat");
  const int statFile = open(statPath, O_RDONLY | O_CLOEXEC);
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, g_program, 0));
  for (;;) {
    char request = 0;
    const ssize_t got = read(channel, &request, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // the program has ended
      if (got == 0 && g_page->ended.load() == 0) reportUnhandledEnd(statFile, pidfd);
      _exit(0);
    }
    const bool first = g_page->reportWritten.load() == 0;
    ToolEnd end = ToolEnd::Finished;
    if (request == CrashRequest) {
      const std::size_t length = g_page->length < RecordCapacity ? g_page->length : 0;
      end = reportThroughTool(false, g_page->signal, g_page->record, length, first, channel);
    } else if (request == ExitRequest) {
      end = reportThroughTool(g_page->mainWindowShown.load() == 0, 0, nullptr, 0, first, channel);
    } else if (request == InitializationRequest) {
      end = reportThroughTool(true, 0, nullptr, 0, first, channel);
    } else if (request == ExhaustedMemoryRequest) {
      const std::size_t length = g_page->length < RecordCapacity ? g_page->length : 0;
      char signalNumber[] = "0";
      char* const arguments[] = {g_tool,
                                 const_cast<char*>("exhausted"),
                                 g_programId,
                                 signalNumber,
                                 const_cast<char*>(reportFilePath()),
                                 const_cast<char*>(first ? "new" : "append"),
                                 nullptr};
      end = runTool(arguments, g_page->record, length, channel);
      if (end == ToolEnd::NotRun && reportExhaustedMemoryWithoutTool(length, first))
        end = ToolEnd::Finished;
    } else if (request == LostConnectionRequest) {
      const std::size_t length = g_page->length < RecordCapacity ? g_page->length : 0;
      end = reportLostConnection(length, first) ? ToolEnd::Finished : ToolEnd::NotRun;
    }
    if (end == ToolEnd::ProgramGone) _exit(0);
    const char answer = end == ToolEnd::NotRun ? NotDone : Done;
    if (send(channel, &answer, 1, MSG_NOSIGNAL) != 1) _exit(0);
  }
}

// The thread whose report is under way; 0 while there is none.
std::atomic<pid_t> g_reportingThread{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void releaseReport() noexcept { g_reportingThread = 0; }

enum class HandOver { NoReporter, Answered, NotDone, Lost };

// Sends `request` and waits for the reporter's answer.
HandOver handOver(char request) noexcept {
  if (g_channel < 0) return HandOver::NoReporter;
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
    const std::string text = lostConnectionReport(connectionError, captureStack(1));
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
  const std::string tool = executableDirectory() + "/" + std::string(CrashReportToolName);
  if (tool.size() < sizeof g_tool) std::memcpy(g_tool, tool.c_str(), tool.size() + 1);
  void* page =
      mmap(nullptr, sizeof(SharedPage), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    munmap(page, sizeof(SharedPage));
    return;
  }
  g_page = new (page) SharedPage{};
  pid_t reporter = -1;
  {
    const LibraryDataOutsideTheReporter leftOut;
    reporter = fork();
    if (reporter == 0) {
      close(ends[0]);
      runReporter(ends[1]);
    }
  }
  close(ends[1]);
  if (reporter < 0) {
    // No process to spare: the crash handler runs the tool itself.
    close(ends[0]);
    munmap(page, sizeof(SharedPage));
    g_page = nullptr;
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
  reportThroughTool(false, signal, record, length, !reportWritten(), -1);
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

// The crash-report tool: writes and shows the report of a pbroj that crashed
// or gave up, on behalf of its reporter (reporter.h), which runs it with the
// environment and limits that pbroj was started with. Its arguments:
//
//   crash PID SIGNAL REPORT WRITE   the crash report of process PID, which
//                                   waits; the record of its active places
//                                   on standard input (crash_record.h)
//   exhausted PID 0 REPORT WRITE    the report of exhausted memory of
//                                   process PID, which waits, naming the
//                                   innermost of the program's procedures
//                                   of the record on standard input
//   initialization REPORT WRITE     "Initialization errors"
//
// REPORT is the report file's path and WRITE "new" for the run's first
// report, which replaces the file, or "append". The tool reads the crashed
// program's image through /proc/PID/exe of that still-living process, which
// holds even when the executable file has since been replaced or deleted
// (and, where that names none of the program's procedures, as under
// valgrind, through the file mapped lowest in the process).
// It writes the whole report to the file first, then shows it: a crash's
// first line in a box, its call lines, and the call lines once more in the
// protection-fault box. Without a display every box's text goes to standard
// error instead. On Windows the crashed process passes its executable's path
// as the one argument instead; its report file lies beside it, and the
// crashed process has written the first line there already. Started there
// without it, by hand, the tool says in a box what it is for.

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <xcb/xcb.h>
#endif
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "crash_record.h"
#include "crash_report_tool.h"
#include "crash_symbolizer.h"
#include "program_font.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "wide_path.h"
#endif

namespace {

// The longest the tool waits for its display to answer; a report that it
// cannot show is in the file by then.
constexpr unsigned DisplayWaitSeconds = 10;

std::string g_firstLine;
std::string g_reportFile;
std::string g_callLines;
bool g_initialization = false;
std::vector<std::string> g_pieces;  // of exhausted memory, each in a box
QtMessageHandler g_previousHandler = nullptr;

std::string readStandardInput() {
  std::string input;
  char buffer[4096];
  for (ssize_t got; (got = read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
    if (got < 0) break;
    input.append(buffer, static_cast<std::size_t>(got));
  }
  return input;
}

#ifdef _WIN32
// The crashed executable's path, from the wide command line (argv holds it
// only in the ANSI code page, which may not have its letters): the tool's one
// argument, or the one after CrashReportToolArgument where the crashed
// program runs its own executable as the tool.
std::string executableArgument() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string path;
  if (arguments && count == 2)
    path = utf8FromWide(arguments[1]);
  else if (arguments && count == 3 &&
           arguments[1] == wideFromUtf8(std::string(CrashReportToolArgument)))
    path = utf8FromWide(arguments[2]);
  LocalFree(arguments);
  return path;
}

}  // namespace

bool startedAsCrashReportTool() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const bool tool =
      arguments && count == 3 && arguments[1] == wideFromUtf8(std::string(CrashReportToolArgument));
  LocalFree(arguments);
  return tool;
}

namespace {

// Started by hand, from Explorer beside pbroj.exe say, the tool has nothing
// to report: it says what it is for, and that pbroj.exe is the program.
void explainItself() {
  MessageBoxW(nullptr,
              L"pbroj-crash-report dovrsava izvestaj o padu programa Kodavir - Brelkom - Varnok: "
              L"kada pbroj.exe padne, sam ga pokrece, i on upisuje izvestaj u Error.txt i "
              L"prikazuje ga.\r\n\r\nSam za sebe ne radi nista. Program se pokrece sa pbroj.exe.",
              L"pbroj-crash-report", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

// The report file of the crashed run lies beside its executable.
std::string reportFileOf(const std::string& executable) {
  const std::size_t slash = executable.find_last_of("\\/");
  return executable.substr(0, slash == std::string::npos ? 0 : slash + 1) +
         std::string(ReportFileName);
}
#endif

// One box, its making bounded too (DisplayWaitSeconds): with the starting
// limits a thread of Qt's may not start, and Qt then waits for it forever
// (the session bus's, made with the box's first accessible text). The box's
// first drawing ends the bound before it waits for the user (DrawingWatch).
void showBox(std::string_view text, ReportBoxKind kind = ReportBoxKind::Error) {
#ifndef _WIN32
  alarm(DisplayWaitSeconds);
#endif
  showReportBox(text, kind);
}

void showReport() {
  if (!g_pieces.empty()) {
    for (const std::string& piece : g_pieces) showBox(piece);
    return;
  }
  showBox(g_firstLine);
  if (g_initialization) return;
  showBox(g_callLines);
  showBox(g_callLines, ReportBoxKind::ProtectionFault);
}

#ifndef _WIN32
std::string g_madeRuntimeFolder;  // the fallback runtime folder Qt may make

// What pbroj does at start-up (session_leftovers.h), for the tool's own
// Qt: without a session bus it starts none ("disabled:" is refused at
// once), and the fallback runtime folder that Qt makes where
// XDG_RUNTIME_DIR names no folder is taken away again at the end.
void avoidSessionLeftovers() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat status;
  const bool runtimeFolder =
      runtime && *runtime && stat(runtime, &status) == 0 && S_ISDIR(status.st_mode);
  const bool bus = (address && *address) ||
                   (runtimeFolder && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0);
  if (!bus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  if (runtimeFolder) return;
  const passwd* user = getpwuid(geteuid());
  const std::string folder =
      QDir::tempPath().toStdString() + "/runtime-" + (user ? user->pw_name : "");
  if (lstat(folder.c_str(), &status) != 0) g_madeRuntimeFolder = folder;
}

// The file mapped lowest in process `pid`, its executable: under valgrind
// /proc/PID/exe is valgrind's own image, while the program's lies at the
// bottom of its maps as everywhere else. Empty when there is none.
std::string lowestMappedFile(const char* pid) {
  const int maps = open((std::string("/proc/") + pid + "/maps").c_str(), O_RDONLY | O_CLOEXEC);
  if (maps < 0) return {};
  char buffer[4096];
  const ssize_t got = read(maps, buffer, sizeof buffer - 1);
  close(maps);
  if (got <= 0) return {};
  // The first line: "start-end perms offset device inode path".
  const std::string_view first(buffer, static_cast<std::size_t>(got));
  const std::string_view line = first.substr(0, first.find('\n'));
  const std::size_t path = line.find('/');
  return path == std::string_view::npos ? std::string() : std::string(line.substr(path));
}

// The program's procedures of the record on standard input, named from the
// image of waiting process `pid`: /proc/PID/exe, which holds even when the
// file has since been replaced, else its lowest mapped file.
std::vector<CallLine> crashedCalls(const char* pid) {
  const std::vector<CrashFrame> frames = parseCrashRecord(readStandardInput());
  std::vector<CallLine> calls = symbolizeCrash(std::string("/proc/") + pid + "/exe", frames);
  if (!calls.empty()) return calls;
  const std::string mapped = lowestMappedFile(pid);
  return mapped.empty() ? calls : symbolizeCrash(mapped, frames);
}

void removeRuntimeFolderLeftover() {
  if (!g_madeRuntimeFolder.empty()) rmdir(g_madeRuntimeFolder.c_str());
}

// A DISPLAY whose screen number names no screen of its X server: the boxes
// go to the server's default screen instead, the rest of the starting
// environment as it was. A screen number past the server's screens
// (":0.1" with one screen) makes libxcb refuse the connection, and Qt ends
// the tool before a box; one past the largest int (":0.2147483648") is read
// by libxcb as a negative number, which its check lets through, and Qt's xcb
// then finds no screen of that number and crashes on a null pointer, as the
// crashed program did. Checked on a connection of its own, under the
// tool's wait for the display.
void useAScreenOfTheDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!display || !*display || (platform && *platform && !std::strstr(platform, "xcb"))) return;
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display, &screen);
  const int error = xcb_connection_has_error(connection);
  const bool noSuchScreen =
      error == XCB_CONN_CLOSED_INVALID_SCREEN ||
      (error == 0 && (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(connection))));
  xcb_disconnect(connection);
  if (!noSuchScreen) return;
  // The display without its screen number: its default screen.
  std::string name(display);
  const std::size_t colon = name.rfind(':');
  const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
  if (dot != std::string::npos) name.erase(dot);
  setenv("DISPLAY", name.c_str(), 1);
}

// Bounds the display's answer to every box (DisplayWaitSeconds) from the
// box's showing to its first drawing: a display that took the connection
// may still never answer a drawing, and only a box on the screen may wait
// for the user.
class DrawingWatch : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Show && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow())
      alarm(DisplayWaitSeconds);
    else if (event->type() == QEvent::Paint)
      alarm(0);
    return false;
  }
};
#endif

// Qt ends a process that cannot reach a display; the report then goes to
// Windows' own boxes or to standard error, complete, before that end.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && QCoreApplication::startingUp()) {
    showReport();  // no QApplication yet: Windows' own boxes, or standard error
#ifndef _WIN32
    removeRuntimeFolderLeftover();
#endif
    std::_Exit(0);
  }
  // While it starts, Qt only talks of this tool's own display; that is noise
  // in the crashed program's output.
  if (!QCoreApplication::startingUp() && g_previousHandler)
    g_previousHandler(type, context, message);
}

}  // namespace

int runCrashReportTool([[maybe_unused]] int argc, char** argv) {
#ifdef _WIN32
  const std::string image = executableArgument();
  if (image.empty()) {
    explainItself();
    return 2;
  }
  g_firstLine = GeneralProtectionFault;
  g_reportFile = reportFileOf(image);
  g_callLines = crashCallLines(symbolizeCrash(image, parseCrashRecord(readStandardInput())));
  appendToReportFile(g_reportFile.c_str(), g_callLines);
#else
  const std::string_view kind = argc > 1 ? argv[1] : "";
  bool first = false;
  if (kind == "crash" && argc == 6) {
    g_firstLine = crashFirstLine(std::atoi(argv[3]));
    g_reportFile = argv[4];
    first = std::string_view(argv[5]) == "new";
    g_callLines = crashCallLines(crashedCalls(argv[2]));
  } else if (kind == "exhausted" && argc == 6) {
    const std::vector<CallLine> calls = crashedCalls(argv[2]);
    g_pieces = unrecoverableReportPieces(calls.empty() ? CallLine{"???", 0} : calls.front(),
                                         ExhaustedMemoryNumber, ExhaustedMemoryDescription);
    g_reportFile = argv[4];
    first = std::string_view(argv[5]) == "new";
  } else if (kind == "initialization" && argc == 4) {
    g_initialization = true;
    g_firstLine = InitializationErrorsReport;
    g_reportFile = argv[2];
    first = std::string_view(argv[3]) == "new";
  } else {
    return 2;
  }
  // The whole report in one write, before anything is shown.
  std::string text =
      g_initialization ? g_firstLine : g_firstLine + std::string(LineBreak) + g_callLines;
  if (!g_pieces.empty()) {
    text.clear();
    for (const std::string& piece : g_pieces) text += piece;
  }
  writeReportFor(g_reportFile.c_str(), text, first);
  avoidSessionLeftovers();
  // A display that takes the connection and never answers ends the tool
  // (SIGALRM's default action) rather than holding the report's end, and
  // so does one that never draws a box (DrawingWatch).
  alarm(DisplayWaitSeconds);
  useAScreenOfTheDisplay();
#endif
  // The crashed program's fatal warnings are not the tool's: a warning of
  // its own must not end it before the report is out.
  qunsetenv("QT_FATAL_WARNINGS");
  qunsetenv("QT_FATAL_CRITICALS");
  // The boxes are small: drawn without the X server's shared memory, whose
  // set-up passes a file descriptor and, under the crashed program's small
  // limit of open files, waits in xcb_wait_for_reply for an answer that
  // never comes (the boxes would then never appear, nor the tool end).
  qputenv("QT_XCB_NO_MITSHM", "1");
  g_previousHandler = qInstallMessageHandler(&onQtMessage);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
#ifndef _WIN32
  alarm(0);
  DrawingWatch drawing;
  application.installEventFilter(&drawing);
#endif
  // The boxes in the program's font, as the program's own would be.
  useProgramFont();
  showReport();
#ifndef _WIN32
  removeRuntimeFolderLeftover();
#endif
  return 0;
}

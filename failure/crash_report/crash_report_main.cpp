// pbroj-crash-report: finishes the report of a crashed pbroj. The crashed
// process has already written the crash's first line and a line break to
// its report file; it passes this tool its process id, the number of the
// signal and the report file's path as the three arguments and the record
// of its active places on standard input, and waits. The tool reads the
// crashed program's image through /proc/PID/exe of that still-living
// process, which holds even when the executable file has since been
// replaced or deleted. It shows the first line in a box, appends the call
// lines to the report file, shows them, and shows them once more in the
// protection-fault box. Without a display every box's text goes to standard
// error instead. On Windows the crashed process passes its executable's path
// as the one argument instead; its report file lies beside it. Started there
// without it, by hand, the tool says in a box what it is for.

#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "crash_record.h"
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

std::string g_firstLine;
std::string g_reportFile;
std::string g_callLines;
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
// The executable's path, from the wide command line: argv holds it only in
// the ANSI code page, which may not have its letters.
std::string executableArgument(char**) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::string path = arguments && count == 2 ? utf8FromWide(arguments[1]) : std::string();
  LocalFree(arguments);
  return path;
}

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

void finishReport() {
  showReportBox(g_firstLine);
  appendToReportFile(g_reportFile.c_str(), g_callLines);
  showReportBox(g_callLines);
  showReportBox(g_callLines, ReportBoxKind::ProtectionFault);
}

// Qt ends a process that cannot reach a display; the report then goes to
// Windows' own boxes or to standard error, complete, before that end.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && QCoreApplication::startingUp()) {
    finishReport();  // no QApplication yet: Windows' own boxes, or standard error
    std::_Exit(0);
  }
  // While it starts, Qt only talks of this tool's own display; that is noise
  // in the crashed program's output.
  if (!QCoreApplication::startingUp() && g_previousHandler)
    g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  if (argc != 2) {
    explainItself();
    return 2;
  }
  const std::string image = executableArgument(argv);
  g_firstLine = GeneralProtectionFault;
  g_reportFile = reportFileOf(image);
#else
  if (argc != 4) return 2;
  const std::string image = std::string("/proc/") + argv[1] + "/exe";
  g_firstLine = crashFirstLine(std::atoi(argv[2]));
  g_reportFile = argv[3];
#endif
  g_callLines = crashCallLines(symbolizeCrash(image, parseCrashRecord(readStandardInput())));
  // The crashed program's fatal warnings are not the tool's: a warning of
  // its own must not end it before the report is out.
  qunsetenv("QT_FATAL_WARNINGS");
  qunsetenv("QT_FATAL_CRITICALS");
  g_previousHandler = qInstallMessageHandler(&onQtMessage);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  // The boxes in the program's font, as the program's own would be.
  useProgramFont();
  finishReport();
  return 0;
}

// pbroj-crash-report: finishes the report of a crashed pbroj. The crashed
// process has already written "General Protection Fault." and a line break
// to its report file; it passes this tool the path of its executable as the
// one argument and the record of its active places on standard input, and
// waits. The tool shows the first box, appends the call lines to the report
// file, shows them, and shows them once more in the protection-fault box.
// Without a display every box's text goes to standard error instead.

#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "crash_record.h"
#include "crash_symbolizer.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"

namespace {

std::string g_executable;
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

// The report file of the crashed run lies beside its executable.
std::string reportFileOf(const std::string& executable) {
  const std::size_t slash = executable.rfind('/');
  return executable.substr(0, slash == std::string::npos ? 0 : slash + 1) +
         std::string(kReportFileName);
}

void finishReport() {
  showReportBox(kGeneralProtectionFault);
  appendToReportFile(reportFileOf(g_executable).c_str(), g_callLines);
  showReportBox(g_callLines);
  showReportBox(g_callLines, ReportBoxKind::ProtectionFault);
}

// Qt ends a process that cannot reach a display; the report then goes to
// standard error, complete, before that end.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && QCoreApplication::startingUp()) {
    finishReport();  // no QApplication yet: every box goes to standard error
    std::_Exit(0);
  }
  // While it starts, Qt only talks of this tool's own display; that is noise
  // in the crashed program's output.
  if (!QCoreApplication::startingUp() && g_previousHandler)
    g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  g_executable = argv[1];
  g_callLines = crashCallLines(symbolizeCrash(g_executable, parseCrashRecord(readStandardInput())));
  g_previousHandler = qInstallMessageHandler(&onQtMessage);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  finishReport();
  return 0;
}

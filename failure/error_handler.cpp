#include "error_handler.h"

#include <cstdio>
#include <cstdlib>

#include "call_stack.h"
#include "crash_handler.h"
#ifdef _WIN32
#include "crash_report_tool.h"
#endif
#include "exception_record.h"
#include "failure_hook.h"
#include "gui_error.h"
#include "initialization_guard.h"
#include "memory_reserve.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"
#include "reporter.h"
#include "throw_capture.h"

void installDefaultErrorHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#ifdef _WIN32
  // The executable started afresh by its crash watcher as the crash-report
  // tool (crash_report_tool.h) does only that.
  if (startedAsCrashReportTool()) {
    static char name[] = "pbroj-crash-report";
    static char* arguments[] = {name, nullptr};
    const int code = runCrashReportTool(1, arguments);
    // Nothing of the program's own runs at its end: not its statics either.
    std::fflush(nullptr);
    std::_Exit(code);
  }
#endif
  setReportDirectory(executableDirectory());
  startReporter();  // before anything else can fail
  installInitializationGuard();
  installMemoryReserve();
  installCrashHandler();
  setFailureHandler(&handleFailure);
}

void handleFailure(std::exception_ptr failure) {
  // Taken first: building the report may throw and catch on its own.
  const RawStack thrownAt = lastThrowStack();
  if (isExhaustedMemory(failure)) reportExhaustedMemory(thrownAt);
  deliverReport(buildReportText(recordForException(failure), ownCallLines(thrownAt)));
}

void reportLostWindowSystem(const std::string& message) {
  // Lost while the program starts, the connection is one of its start-up's
  // failures; and the reporter writes that report, since what broke the
  // connection (no file descriptor to spare, say) may leave this process
  // unable to write a file.
  if (!mainWindowWasShown()) endWithInitializationErrors();
  // A crash of another thread, say, whose report is under way ends the run.
  if (claimReport() != Claim::Claimed) std::_Exit(1);
  ErrorRecord record;
  record.genCode = GenGui;
  record.subSystem = "GUI";
  record.subCode = 6021;
  record.severity = SeverityError;
  record.description = guiErrorDescription(6021);
  record.operation = message;
  const std::string text = buildReportText(record, ownCallLines(captureStack(2)));
  writeReport(text);
  showReportOnStandardError(text);
  std::_Exit(1);
}

void deliverReport(std::string_view text) {
  writeReport(text);
  showReportBox(text);
}

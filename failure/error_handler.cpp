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
#include "memory_reserve.h"
#include "qt_message_handler.h"
#include "report_box.h"
#include "report_file.h"
#include "report_text.h"
#include "reporter.h"
#include "throw_capture.h"
#ifndef _WIN32
#include "resource_failures.h"
#include "startup_watchdog.h"
#include "window_system_loss.h"
#endif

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
  installQtMessageHandler();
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

void noteStartUp(StartUp stage) {
#ifdef _WIN32
  // Windows has no start-up watchdog, no lost X connection and no thread
  // that Qt would wait for forever.
  (void)stage;
#else
  switch (stage) {
    case StartUp::Begins:
      checkDisplayScreen();
      armStartupWatchdog();
      break;
    case StartUp::QtThreadsStarted:
      endResourceStartUp();
      recordWindowSystemConnection();
      break;
    case StartUp::MainWindowShown:
      noteMainWindowShown();
      break;
    case StartUp::Over:
      disarmStartupWatchdog();
      break;
  }
#endif
}

void deliverReport(std::string_view text) {
  writeReport(text);
  showReportBox(text);
}

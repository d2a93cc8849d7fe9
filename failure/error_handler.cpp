#include "error_handler.h"

#include "crash_handler.h"
#include "exception_record.h"
#include "failure_hook.h"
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

void deliverReport(std::string_view text) {
  writeReport(text);
  showReportBox(text);
}

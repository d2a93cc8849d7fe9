/*
 * Turns a crash record into report text, its procedures named from the program's executable, and
 * writes the text out only once it is complete, so that a false return from either entry means
 * neither the report file nor standard error was touched.
 */
#include "own_reports.h"

#include <unistd.h>

#include <string_view>
#include <vector>

#include "crash_record.h"
#include "crash_symbolizer.h"
#include "lost_connection_report.h"
#include "report_file.h"
#include "report_text.h"

namespace {

std::vector<CallLine> callsOfRecord(const std::string& programFile, const char* record,
                                    std::size_t length) {
  return symbolizeCrash(programFile, parseCrashRecord(std::string_view(record, length)));
}

void writeToFileAndStandardError(const char* reportFile, const std::string& text, bool first) {
  writeReportFor(reportFile, text, first);
  (void)!write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

bool reportExhaustedMemoryWithoutTool(const std::string& programFile, const char* reportFile,
                                      const char* record, std::size_t length, bool first) {
  std::string text;
  try {
    const std::vector<CallLine> calls = callsOfRecord(programFile, record, length);
    for (const std::string& piece :
         unrecoverableReportPieces(calls.empty() ? CallLine{"???", 0} : calls.front(),
                                   ExhaustedMemoryNumber, ExhaustedMemoryDescription))
      text += piece;
  } catch (...) {
    // The request loop then leaves its result at NotRun and answers NotDone, so the program learns
    // that nothing was reported.
    return false;
  }
  writeToFileAndStandardError(reportFile, text, first);
  return true;
}

bool reportLostConnection(const std::string& programFile, const char* reportFile, int error,
                          const char* record, std::size_t length, bool first) {
  std::string text;
  try {
    text = lostConnectionReport(error, callsOfRecord(programFile, record, length));
  } catch (...) {
    return false;
  }
  writeToFileAndStandardError(reportFile, text, first);
  return true;
}

// pbroj-crash-report: writes and shows the report of a pbroj that crashed
// or gave up (crash_report_tool.h).

#include "crash_report_tool.h"

int main(int argc, char** argv) { return runCrashReportTool(argc, argv); }

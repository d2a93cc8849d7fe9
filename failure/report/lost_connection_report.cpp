#include "lost_connection_report.h"

#include "error_record.h"
#include "gui_error.h"

std::string lostConnectionReport(int error, const std::vector<CallLine>& calls) {
  ErrorRecord record;
  record.genCode = GenGui;
  record.subSystem = "GUI";
  record.subCode = 6021;
  record.severity = SeverityError;
  record.description = guiErrorDescription(6021);
  record.operation =
      "The X11 connection broke (error " + std::to_string(error) + "). Did the X11 server die?";
  return buildReportText(record, calls);
}

#include "report_text.h"

#include <csignal>

namespace {

constexpr std::string_view CalledFrom = "- Llamado desde ";

}  // namespace

std::string_view crashFirstLine(int signal) noexcept {
  return signal == SIGABRT ? AbnormalEnd : GeneralProtectionFault;
}

std::string buildReportText(const ErrorRecord& record, const std::vector<CallLine>& calls) {
  std::string text = record.severity > SeverityWarning ? "Error " : "Warning ";
  text += record.subSystem.empty() ? std::string("???") : record.subSystem;
  text += record.subCode ? "/" + std::to_string(*record.subCode) : std::string("/???");
  if (!record.description.empty()) text += "  " + record.description;
  if (!record.fileName.empty())
    text += ": " + record.fileName;
  else if (!record.operation.empty())
    text += ": " + record.operation;
  if (record.osCode != 0) text += " (DOS Error " + std::to_string(record.osCode) + ") ";
  text += LineBreak;
  for (const CallLine& call : calls) {
    text += LineBreak;
    text += CalledFrom;
    text += call.procedure + "(" + std::to_string(call.line) + ")  ";
  }
  return text;
}

std::vector<std::string> unrecoverableReportPieces(const CallLine& running, int number,
                                                   std::string_view description) {
  return {std::string(LineBreak),
          running.procedure,
          " (",
          std::to_string(running.line),
          ")",
          "  ",
          "Error no recuperable",
          " ",
          std::to_string(number),
          ": ",
          std::string(description),
          std::string(LineBreak)};
}

std::string crashCallLines(const std::vector<CallLine>& calls, std::size_t capacity) {
  std::string text;
  for (const CallLine& call : calls) {
    std::string line(CalledFrom);
    line += call.procedure + "(" + std::to_string(call.line) + ")";
    line += LineBreak;
    if (text.size() + line.size() > capacity) break;
    text += line;
  }
  return text;
}

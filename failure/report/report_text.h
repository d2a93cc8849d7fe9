#pragma once

// The texts of failure reports, built from plain data: the report of the
// default error handler, the pieces of an unrecoverable failure and the call
// lines of a crash. Nothing here writes or shows anything; what comes back
// are the exact single-byte texts that go to the report file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "error_record.h"

// One active procedure: its name and the number of the line it is executing.
struct CallLine {
  std::string procedure;
  int line = 0;
  bool operator==(const CallLine&) const = default;
};

inline constexpr std::string_view LineBreak = "\r\n";
inline constexpr std::string_view InitializationErrorsReport = "\r\n\r\nInitialization errors\r\n";
inline constexpr std::string_view GeneralProtectionFault = "General Protection Fault.";
// The first line of the crash report of an abort.
inline constexpr std::string_view AbnormalEnd = "Abnormalan zavrsetak programa.";
// The crash box's title in the report's own code page (Windows-1252).
inline constexpr std::string_view ProtectionFaultTitle = "Error de Protecci\xf3n General";
// The number and description that the report of exhausted memory gives.
inline constexpr int ExhaustedMemoryNumber = 12;  // ENOMEM
inline constexpr std::string_view ExhaustedMemoryDescription = "Memoria agotada";
// The crash report assembles its call lines in a buffer of this size.
inline constexpr std::size_t CrashCallLinesCapacity = 8192;

// The first line of the crash report for signal `signal`: AbnormalEnd for
// SIGABRT, GeneralProtectionFault for every other. Async-signal-safe.
std::string_view crashFirstLine(int signal) noexcept;

// The report of `record` followed by one "- Llamado desde" line per entry of
// `calls`, innermost first. No subsystem gives "???", no subsystem code
// "/???", an empty description adds nothing, an empty file name falls back
// to the operation, and osCode 0 adds nothing.
std::string buildReportText(const ErrorRecord& record, const std::vector<CallLine>& calls);

// The pieces of the report of an unrecoverable failure, in the order they go
// to the file and each to a box of its own: a line break, the running
// procedure's name, " (", its line, ")", two blanks, "Error no recuperable",
// a blank, `number`, ": ", `description` and a line break.
std::vector<std::string> unrecoverableReportPieces(const CallLine& running, int number,
                                                   std::string_view description);

// The call lines of a crash: "- Llamado desde name(line)" and a line break
// per entry, innermost first. Lines that would take the text past `capacity`
// bytes are left out whole, so an empty text comes back when even the first
// does not fit.
std::string crashCallLines(const std::vector<CallLine>& calls,
                           std::size_t capacity = CrashCallLinesCapacity);

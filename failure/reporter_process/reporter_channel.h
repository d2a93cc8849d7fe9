#pragma once

// What the program and its reporter (pbroj-reporter) share: the page set
// aside for a report, a memory file mapped in both, and the requests and
// answers on their socket pair. The program starts the reporter with its
// end of the socket as descriptor ReporterSocket and the page's file as
// ReporterPage, and with the arguments
//   pbroj-reporter PROGRAM_PID REPORT_FILE TOOL PROGRAM_FILE
// (the program's pid, its report file, the crash-report tool and the
// program's own executable file, which procedures are named from).

#include <atomic>
#include <cstddef>
#include <string_view>

inline constexpr std::string_view ReporterName = "pbroj-reporter";

inline constexpr int ReporterSocket = 3;
inline constexpr int ReporterPage = 4;

// Room for the crash record of 256 frames (crash_handler.cpp).
inline constexpr std::size_t RecordCapacity = 256 * 24 + 32;

// The program writes its flags as they change, the rest only just before it
// hands a report over.
struct SharedPage {
  std::atomic<int> mainWindowShown;
  std::atomic<int> ended;          // main() returned, or a report was handed over
  std::atomic<int> reportWritten;  // a report of this run is in the report file (report_file.h)
  int signal;
  int connectionError;  // the X connection's, for a LostConnectionRequest
  std::size_t length;
  char record[RecordCapacity];
};
static_assert(std::atomic<int>::is_always_lock_free);

enum Request : char {
  CrashRequest = 'C',
  ExitRequest = 'X',
  InitializationRequest = 'I',
  ExhaustedMemoryRequest = 'M',
  LostConnectionRequest = 'L',
};
inline constexpr char Done = 'D';
inline constexpr char NotDone = 'N';  // the tool could not be run

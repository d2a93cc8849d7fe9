/*
 * Blocks on the socket for one-byte requests, makes the report each one asks for and answers Done
 * or NotDone. The byte only names the kind of report; the details come from the shared page, which
 * the program fills before it sends. End-of-file means the program is gone, and its ended flag and
 * exit status then decide whether a crash is still to be reported.
 */
#include "request_loop.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "crash_record.h"
#include "own_reports.h"

namespace {

void reportUnhandledEnd(const ReporterSetup& setup) {
  const int status = programEndStatus(setup.program);
  // The low seven bits hold the signal: 139 (signal 11 with a core dump) gives 11, while exit code
  // 1 arrives as 256 and gives 0. The unknown status -1 would give 127, hence the separate test
  // below.
  const int signal = status & 0x7f;
  if (status < 0 || signal == 0 || !isCrashSignal(signal)) return;
  const bool first = setup.page->reportWritten.load() == 0;
  // Nothing is watched here (-1): the program's end is already closed, so runTool() would read
  // end-of-file and kill the tool.
  if (setup.page->mainWindowShown.load() != 0)
    reportThroughTool(setup.target, false, signal, nullptr, 0, first, -1);
  else
    reportThroughTool(setup.target, true, 0, nullptr, 0, first, -1);
}

}  // namespace

void serveRequests(const ReporterSetup& setup) {
  SharedPage* const page = setup.page;
  for (;;) {
    char request = 0;
    const ssize_t got = read(setup.socket, &request, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // the program has ended
      if (got == 0 && page->ended.load() == 0) reportUnhandledEnd(setup);
      return;
    }
    const bool first = page->reportWritten.load() == 0;
    const std::size_t length = page->length < RecordCapacity ? page->length : 0;
    ToolEnd end = ToolEnd::Finished;
    if (request == CrashRequest) {
      end = reportThroughTool(setup.target, false, page->signal, page->record, length, first,
                              setup.socket);
    } else if (request == ExitRequest) {
      end = reportThroughTool(setup.target, page->mainWindowShown.load() == 0, 0, nullptr, 0, first,
                              setup.socket);
    } else if (request == InitializationRequest) {
      end = reportThroughTool(setup.target, true, 0, nullptr, 0, first, setup.socket);
    } else if (request == ExhaustedMemoryRequest) {
      char signalNumber[] = "0";
      char* const arguments[] = {const_cast<char*>(setup.target.tool),
                                 const_cast<char*>("exhausted"),
                                 const_cast<char*>(setup.target.programId),
                                 signalNumber,
                                 const_cast<char*>(setup.target.reportFile),
                                 const_cast<char*>(first ? "new" : "append"),
                                 nullptr};
      end = runTool(arguments, page->record, length, setup.socket);
      if (end == ToolEnd::NotRun &&
          reportExhaustedMemoryWithoutTool(setup.programFile, setup.target.reportFile, page->record,
                                           length, first))
        end = ToolEnd::Finished;
    } else if (request == LostConnectionRequest) {
      end = reportLostConnection(setup.programFile, setup.target.reportFile, page->connectionError,
                                 page->record, length, first)
                ? ToolEnd::Finished
                : ToolEnd::NotRun;
    }
    if (end == ToolEnd::ProgramGone) return;
    // A tool that ran but failed still counts as Done; only NotRun tells the program that no
    // report was made.
    const char answer = end == ToolEnd::NotRun ? NotDone : Done;
    if (send(setup.socket, &answer, 1, MSG_NOSIGNAL) != 1) return;
  }
}

#pragma once

// The reporter's work: it serves the program's requests on its end of the
// socket pair until the program's end is closed.

#include <string>

#include "program_end.h"
#include "reporter_channel.h"
#include "tool_run.h"

struct ReporterSetup {
  int socket;               // the reporter's end of the socket pair
  SharedPage* page;         // shared with the program
  ToolTarget target;        // the tool, the program's pid and its report file
  std::string programFile;  // the program's executable, for naming its procedures
  ProgramWatch program;     // how the program's process ends
};

// Serves requests until the program has ended; returns then. A program
// whose end of the socket closes with no report handed over and without
// main() returning was ended by a signal that no handler saw (the kernel
// gives a fault the default action when its signal is blocked, or when no
// stack is left to run the handler on), or by SIGKILL, or by _exit(). A
// crash signal is then reported as the crash handler would have:
// "Initialization errors" before the main window has been shown, the crash
// report after, without call lines; the return comes once the report's
// boxes have been closed.
void serveRequests(const ReporterSetup& setup);

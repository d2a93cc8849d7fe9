#pragma once

// Starting the reporter's process without waiting for its exec: a process
// that shares this one's memory only until it runs the reporter's
// executable. It is made with a bare clone (no copy of the address space,
// which costs a program with Qt's libraries loaded more than the rest of
// its start-up before Qt), and runs nothing but system calls of its own
// until its exec, on a stack of its own.

#include <atomic>

struct ReporterLaunch {
  const char* executable;
  char* const* arguments;
  char* const* environment;  // must stay as it is until the exec
  int socket;                // becomes the reporter's descriptor 3
  int memory;                // and this one its descriptor 4
  // Set in the new process when its exec fails, before it ends.
  std::atomic<bool>* execFailed;
};

// Starts the reporter as `launch` says, every signal blocked in it (the
// reporter takes them back), with none of this process's other
// descriptors. Returns at once: false when no process could be made.
// `launch` and everything it points to must stay as they are until the
// exec is over, which this process does not learn; the new process ends
// after an exec that failed. Called once.
bool launchReporter(const ReporterLaunch& launch) noexcept;

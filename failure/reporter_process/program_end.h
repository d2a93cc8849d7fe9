#pragma once

// How the program's process ended, as the reporter, which is not its
// parent, can learn it.

// What the reporter holds of the program's process from its own start: the
// program's /proc/PID/stat, open while the process is there, and a pidfd.
// Either is -1 when it could not be had.
struct ProgramWatch {
  int statFile = -1;
  int pidfd = -1;
};

// Opens both for the process `program`, the reporter's parent; an empty
// watch when the parent is no longer `program` (it has ended already).
ProgramWatch watchProgram(int program);

// How the watched process ended, in the form waitpid() gives it: from its
// stat file while the process is there, that is until its parent has
// waited for it; after that from its pidfd, on a kernel that keeps the exit
// information (Linux 6.15 and later), waiting a second at most for the
// parent to wait. -1 when neither tells.
int programEndStatus(const ProgramWatch& watch);

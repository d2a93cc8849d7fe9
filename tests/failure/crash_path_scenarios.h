#pragma once

// Test builds only: the scenarios of failure_child that end abnormally
// (abort(), std::terminate, Qt's fatal messages) or put the crash path's
// own guarantees to the test, and the change of the child's own executable
// file before a crash.

#include <string>

// Scenarios of failure_child.cpp that these build on.
void failStdException();
void crashNullWrite();
int recurse(int depth);

void abortNow();
void escapeNoexcept() noexcept;
void failQFatal();
void warn();
void crashStackOverflowOnAThread();
void crashTwoThreads();
void throwPastACatchingDestructor();

// Deletes the running executable's file (`replacement` empty) or puts a
// copy of the file `replacement` in its place, and says so on standard
// output.
void changeOwnFile(const std::string& replacement);

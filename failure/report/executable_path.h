#pragma once

// Where the running program's own file lies, however it was started: run
// directly, or through the dynamic loader with the program's file as the
// loader's argument, in which case /proc/self/exe names the loader.

#include <string>

// The directory that holds the running executable, without a trailing slash;
// empty if it cannot be found.
std::string executableDirectory();

// The running executable's own file; empty if it cannot be found (POSIX
// only).
std::string executableFile();

// The directory of `file`, a path as executableFile() gives it, without a
// trailing slash; empty for an empty path (POSIX only).
std::string directoryOf(const std::string& file);

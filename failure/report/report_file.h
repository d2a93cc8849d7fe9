#pragma once

// The error report file "Error.txt" in the directory of the executable. The
// first report of a run creates it anew, later ones of the same run append;
// texts are written byte for byte with nothing added. A symbolic link or
// anything else that is no regular file under that name is left alone.
// Writing is async-signal-safe, so the crash handler uses it too.

#include <string>
#include <string_view>

inline constexpr std::string_view kReportFileName = "Error.txt";

// The directory that holds the running executable, without a trailing slash;
// empty if it cannot be found.
std::string executableDirectory();

// Fixes the report file of this run as Error.txt in `directory`. Called once
// at start-up, before any report; not async-signal-safe.
void setReportDirectory(const std::string& directory);

// The report file's path; empty before setReportDirectory().
const char* reportFilePath() noexcept;

// Writes `text` to the report file: the first successful write of the run
// replaces whatever the file held, later ones append. Returns false, writing
// nothing, when the file can be neither created nor opened, or is not a
// regular file. Async-signal-safe.
bool writeReport(std::string_view text) noexcept;

// Appends `text` to the report file at `path`, creating it if needed, with
// the same refusals as writeReport(). The crash-report tool continues the
// report of the crashed run this way. Async-signal-safe.
bool appendToReportFile(const char* path, std::string_view text) noexcept;

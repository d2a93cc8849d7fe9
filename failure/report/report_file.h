#pragma once

// The error report file "Error.txt" in the directory of the executable. The
// first report of a run creates it anew: a new file takes the name, so that
// a hard link under that name keeps its other file's text. Later reports of
// the same run append. Texts are written byte for byte with nothing added,
// each in one write, so that the texts of two programs failing at once do
// not interleave. A symbolic link or anything else that is no regular file
// under that name is left alone. Writing is async-signal-safe, so the crash
// handler uses it too.

#include <atomic>
#include <string>
#include <string_view>

#include "executable_path.h"

inline constexpr std::string_view ReportFileName = "Error.txt";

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
// the same refusals as writeReport(). Async-signal-safe.
bool appendToReportFile(const char* path, std::string_view text) noexcept;

// Whether a report of this run has been written to the report file.
// Async-signal-safe.
bool reportWritten() noexcept;

// From now on keeps whether a report of this run has been written in `flag`
// (memory that another process reads: the reporter's shared page), which
// takes what holds so far. Called at start-up, before any other thread
// exists (POSIX only).
void keepReportWrittenIn(std::atomic<int>* flag) noexcept;

// Writes `text` to the report file at `path` for another process's run,
// as writeReport() does there: a new file in place of what the name held
// when `first`, appended otherwise. The crash-report tool writes the report
// of a crashed run this way. Async-signal-safe (POSIX only).
bool writeReportFor(const char* path, std::string_view text, bool first) noexcept;

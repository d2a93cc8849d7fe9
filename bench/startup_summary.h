#pragma once

// The start-up part of the suite's closing table: launch to the end of the
// first paint, idle memory and header clicks, from the meter's "run ..." and
// "action ..." lines that startup_memory.sh prints, one set per label
// (pbroj, qt-minimal, text-floor, plain-form).

#include <QString>
#include <map>
#include <string>
#include <vector>

struct StartupRuns {
  std::vector<double> paintEndMs, rssKb, pssKb, cpuMs;  // cpuMs: launch to idle
  std::vector<double> clickMs;                          // each click to the end of the repaint
  int failed = 0;
  int failedClicks = 0;
};

using StartupFigures = std::map<std::string, StartupRuns>;

// Reads the lines of `path` into `byLabel`; false when it cannot be read.
bool readStartup(const QString& path, StartupFigures& byLabel);

// Prints pbroj's launch time and idle memory against qt-minimal, its launch
// time and header click against the plain-Qt form, and the text floor for
// comparison, each where it ran.
void printStartup(StartupFigures& byLabel);

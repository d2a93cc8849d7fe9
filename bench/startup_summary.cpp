#include "startup_summary.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

#include "summary_table.h"

namespace {

constexpr double kStartupMaxRatio = 1.5;  // against the empty window
// Against the plain-Qt form: launch to the first paint's end, CPU time and
// PSS at most its own.
constexpr double kPlainStartupMaxRatio = 1.0;
constexpr double kClickMaxRatio = 1.5;  // against the plain-Qt form
constexpr double kMemoryMaxExtraMiB = 6.0;

std::map<QString, QString> keyValues(const QStringList& fields) {
  std::map<QString, QString> values;
  for (const QString& field : fields) {
    const qsizetype equals = field.indexOf(u'=');
    if (equals > 0) values[field.left(equals)] = field.mid(equals + 1);
  }
  return values;
}

void timeLine(const char* what, const std::vector<double>& ours,
              const std::vector<double>& reference, double maxRatio) {
  const double ms = median(ours);
  const double floor = median(reference);
  line(what, format("%.1f ms", ms), format("%.1f ms", floor), format("%.2fx", ms / floor),
       maxRatio > 0 ? verdict(format("<= %.2fx", maxRatio), ms <= maxRatio * floor) : "-");
}

void memoryLine(const char* what, const std::vector<double>& a, const std::vector<double>& b,
                bool withAim, double maxExtraMiB = kMemoryMaxExtraMiB) {
  const double oursMiB = median(a) / 1024;
  const double referenceMiB = median(b) / 1024;
  const double extra = oursMiB - referenceMiB;
  line(what, format("%.2f MiB", oursMiB), format("%.2f MiB", referenceMiB),
       format("%+.2f MiB", extra),
       withAim ? verdict(format("<= %+.0f MiB", maxExtraMiB), extra <= maxExtraMiB) : "-");
}

}  // namespace

bool readStartup(const QString& path, StartupFigures& byLabel) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  while (!file.atEnd()) {
    const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(u' ');
    const QString kind = fields.value(0);
    if (kind != QLatin1String("run") && kind != QLatin1String("action")) continue;
    std::map<QString, QString> values = keyValues(fields);
    StartupRuns& runs = byLabel[values["label"].toStdString()];
    if (kind == QLatin1String("action")) {
      if (values["kind"] != QLatin1String("click")) continue;
      if (values["ok"] == QLatin1String("1"))
        runs.clickMs.push_back(values["settle_ms"].toDouble());
      else
        ++runs.failedClicks;
      continue;
    }
    if (values["ok"] != QLatin1String("1")) {
      ++runs.failed;
      continue;
    }
    double paintEnd = values["paint_end_ms"].toDouble();
    if (paintEnd < 0) paintEnd = values["settle_ms"].toDouble();  // idle wait too short
    runs.paintEndMs.push_back(paintEnd);
    runs.rssKb.push_back(values["rss_kb"].toDouble());
    runs.pssKb.push_back(values["pss_kb"].toDouble());
    runs.cpuMs.push_back(values["cpu_ms"].toDouble());
  }
  return true;
}

void printStartup(StartupFigures& byLabel) {
  const StartupRuns& ours = byLabel["pbroj"];
  const StartupRuns& minimal = byLabel["qt-minimal"];
  const StartupRuns& text = byLabel["text-floor"];
  const StartupRuns& plain = byLabel["plain-form"];
  if (ours.paintEndMs.empty() || minimal.paintEndMs.empty()) {
    line("launch to the end of the main window's first paint", "no runs", "no runs", "-", "-");
    return;
  }
  timeLine("launch to the end of the main window's first paint, Xvfb", ours.paintEndMs,
           minimal.paintEndMs, kStartupMaxRatio);
  memoryLine("idle RSS after the first paint", ours.rssKb, minimal.rssKb, true);
  memoryLine("idle PSS after the first paint", ours.pssKb, minimal.pssKb, true);
  if (!plain.paintEndMs.empty()) {
    timeLine("launch to the first paint's end, against the plain-Qt form", ours.paintEndMs,
             plain.paintEndMs, kPlainStartupMaxRatio);
    if (!ours.clickMs.empty() && !plain.clickMs.empty())
      timeLine("header click to the end of the list's repaint, Xvfb", ours.clickMs, plain.clickMs,
               kClickMaxRatio);
    memoryLine("idle PSS after the first paint, against the plain-Qt form", ours.pssKb, plain.pssKb,
               true, 0.0);
    memoryLine("idle RSS after the first paint, against the plain-Qt form", ours.rssKb, plain.rssKb,
               false);
    timeLine("CPU time, launch to idle, against the plain-Qt form", ours.cpuMs, plain.cpuMs,
             kPlainStartupMaxRatio);
  }
  timeLine("CPU time, launch to idle, against qt-minimal", ours.cpuMs, minimal.cpuMs, 0);
  if (!text.paintEndMs.empty()) {
    timeLine("  for comparison: qt-minimal plus one label (text floor)", text.paintEndMs,
             minimal.paintEndMs, 0);
    memoryLine("  for comparison: its idle RSS", text.rssKb, minimal.rssKb, false);
  }
  std::printf(
      "# start-up: medians of %zu runs of pbroj, %zu of qt-minimal, %zu of the plain form;"
      " %d, %d and %d failed\n",
      ours.paintEndMs.size(), minimal.paintEndMs.size(), plain.paintEndMs.size(), ours.failed,
      minimal.failed, plain.failed);
  if (!plain.paintEndMs.empty())
    std::printf(
        "# header clicks: medians of %zu of pbroj and %zu of the plain form; %d and %d failed\n",
        ours.clickMs.size(), plain.clickMs.size(), ours.failedClicks, plain.failedClicks);
}

// pbroj_bench_summary [--startup FILE] JSON...
//
// The closing table of the performance suite: reads the JSON files that the
// benchmark binaries write (--benchmark_out) and the "run ..." and
// "action ..." lines of startup_memory.sh, and prints one line per figure:
// what | ours | reference | ratio | aim. A benchmark named "WHAT/ours" is
// paired with "WHAT/reference"; each side's value is the median of its repetitions.
// Missed aims are marked, never fatal: the exit code is 0 whenever the
// inputs could be read.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "startup_summary.h"
#include "summary_table.h"

namespace {

struct Figure {
  double rank = 0;                // file, then registration order
  std::vector<double> ours;       // microseconds per iteration
  std::vector<double> reference;  // microseconds per iteration
  std::vector<double> callsPerRow;
  std::vector<double> allocationsPerCall;
};

// Time aims: the largest ratio ours / reference that a figure may have.
struct TimeAim {
  const char* prefix;
  double maxRatio;
};
constexpr TimeAim kTimeAims[] = {{"build with initial sort", 3.0},
                                 {"lookup finding nothing", 1.5},
                                 {"sort ", 2.0},
                                 {"key into eMesto", 1.3}};
constexpr double kCallsPerRowLow = 9.0;
constexpr double kCallsPerRowHigh = 13.0;

double microseconds(double value, const QString& unit) {
  const double scale = unit == QLatin1String("ns")   ? 1e-3
                       : unit == QLatin1String("ms") ? 1e3
                       : unit == QLatin1String("s")  ? 1e6
                                                     : 1;
  return value * scale;
}

// Adds the iteration runs of the `fileNumber`-th JSON file to `figures`,
// and each new figure to `order`.
bool readBenchmarks(const QString& path, int fileNumber, std::map<std::string, Figure>& figures,
                    std::vector<std::string>& order) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Aggregates of constant counters come out as NaN, which JSON lacks.
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QRegularExpression(QStringLiteral(R"((:\s*)-?(NaN|nan|inf|Infinity)\b)")),
               QStringLiteral("\\1null"));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (document.isNull()) {
    std::fprintf(stderr, "pbroj_bench_summary: %s: %s\n", qPrintable(path),
                 qPrintable(error.errorString()));
    return false;
  }
  const QJsonArray runs = document.object()["benchmarks"].toArray();
  for (const QJsonValue& value : runs) {
    const QJsonObject run = value.toObject();
    if (run["run_type"].toString() != QLatin1String("iteration") || run["error_occurred"].toBool())
      continue;
    QString name = run["run_name"].toString();
    if (name.endsWith(QLatin1String("/real_time"))) name.chop(10);
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash < 0) continue;
    const std::string what = name.left(slash).toStdString();
    const QString side = name.mid(slash + 1);
    const double rank = fileNumber * 1e6 + run["family_index"].toDouble();
    if (!figures.count(what)) {
      order.push_back(what);
      figures[what].rank = rank;
    }
    Figure& figure = figures[what];
    figure.rank = std::min(figure.rank, rank);
    const double time = microseconds(run["real_time"].toDouble(), run["time_unit"].toString());
    if (side == QLatin1String("ours")) {
      figure.ours.push_back(time);
      if (run.contains("calls/row")) figure.callsPerRow.push_back(run["calls/row"].toDouble());
      if (run.contains("allocs/call"))
        figure.allocationsPerCall.push_back(run["allocs/call"].toDouble());
    } else if (side == QLatin1String("reference")) {
      figure.reference.push_back(time);
    }
  }
  return true;
}

void printBenchmarks(const std::map<std::string, Figure>& figures, std::vector<std::string> order) {
  // Repetitions interleaved at random leave the files in no useful order.
  std::sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return figures.at(a).rank < figures.at(b).rank;
  });
  for (const std::string& what : order) {
    const Figure& figure = figures.at(what);
    if (figure.ours.empty() || figure.reference.empty()) continue;
    const double ours = median(figure.ours);
    const double reference = median(figure.reference);
    const double ratio = reference > 0 ? ours / reference : 0;
    std::string aim = "-";
    for (const TimeAim& timeAim : kTimeAims)
      if (what.rfind(timeAim.prefix, 0) == 0)
        aim = verdict(format("<= %.1fx", timeAim.maxRatio), ratio <= timeAim.maxRatio);
    line(what, format("%.1f us", ours), format("%.1f us", reference), format("%.2fx", ratio), aim);
    if (!figure.callsPerRow.empty()) {
      const double calls = median(figure.callsPerRow);
      line("  predicate calls per row", format("%.2f", calls), "9 to 13", "-",
           verdict("9 to 13", calls >= kCallsPerRowLow && calls <= kCallsPerRowHigh));
    }
    if (!figure.allocationsPerCall.empty()) {
      const double allocations =
          *std::max_element(figure.allocationsPerCall.begin(), figure.allocationsPerCall.end());
      line("  heap allocations per predicate call", format("%g", allocations), "0", "-",
           verdict("0", allocations == 0));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, Figure> figures;
  std::vector<std::string> order;
  QString startup;
  QStringList jsonFiles;
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument == QLatin1String("--startup") && i + 1 < argc)
      startup = QString::fromLocal8Bit(argv[++i]);
    else
      jsonFiles << argument;
  }
  line("what", "ours", "reference", "ratio", "aim");
  for (int n = 0; n < jsonFiles.size(); ++n) {
    const QString& path = jsonFiles.at(n);
    if (!readBenchmarks(path, n, figures, order)) {
      std::fprintf(stderr, "pbroj_bench_summary: cannot read %s\n", qPrintable(path));
      return 1;
    }
  }
  printBenchmarks(figures, order);
  if (!startup.isEmpty()) {
    StartupFigures byLabel;
    if (!readStartup(startup, byLabel)) {
      std::fprintf(stderr, "pbroj_bench_summary: cannot read %s\n", qPrintable(startup));
      return 1;
    }
    printStartup(byLabel);
  }
  return 0;
}

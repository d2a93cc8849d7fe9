#pragma once

// Runs a test build of the program (failure_child or failure_pbroj) in a
// fresh directory of its own beside a crash-report tool, as the crash-path
// tests need it: to its end, or started and left running so that the test
// can signal it and the tool while the tool's boxes wait.

#include <sys/types.h>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct ShownBox {
  QString name;
  QByteArray title;
  QByteArray text;
};

class CrashRun {
 public:
  // `program` is copied in as "program", `tool` as "pbroj-crash-report".
  CrashRun(const QString& program, const QString& tool);

  QString path(const QString& name) const { return m_dir.filePath(name); }
  QMap<QString, QString> environment;  // set for the program in addition

  // Starts the program with `arguments` on the offscreen platform.
  void start(const QStringList& arguments);
  // Runs the program to its end (at most a minute).
  void run(const QStringList& arguments);
  // Waits (at most 30 seconds) until the program's output holds `marker`.
  bool waitForOutput(const QByteArray& marker);
  // Waits (at most 30 seconds) for the program to end.
  bool waitForEnd();

  QProcess& process() { return m_process; }
  pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }
  QByteArray out() const { return m_out; }
  QByteArray err() const { return m_err; }
  QList<ShownBox> boxes() const;
  QByteArray report() const;  // Error.txt, "<none>" when there is none

 private:
  void readOutput();

  QTemporaryDir m_dir;
  QProcess m_process;
  QByteArray m_out;
  QByteArray m_err;
};

// The line of `file` that ends with "// at: marker" (or, with exact false,
// contains `marker`); -1 when there is none.
int markedLine(const QString& file, const QString& marker, bool exact = true);

// The call lines of a crash report for `calls`, innermost first.
QByteArray crashCallLines(const QList<QPair<QByteArray, int>>& calls);

// The process ids whose parent is `parent`.
QList<pid_t> childrenOf(pid_t parent);

// Waits (at most 10 seconds) until process `pid` has ended: gone, or a
// zombie waiting for a parent that is not the test.
bool waitUntilEnded(pid_t pid);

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
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// A box as the box inspector (box_inspector.cpp) reports it.
struct ShownBox {
  QString name;
  QByteArray title;
  int icon = -1;
  int buttons = 0;
  bool onTop = false;
  bool hasParent = true;
  QStringList windows;  // the other visible top-level windows
  QByteArray text;
};

// The boxes reported in a program's standard output, in order.
QList<ShownBox> parseBoxes(const QByteArray& out);

// A fresh folder holding a copy of `program` named `name`, `tool` as
// "pbroj-crash-report" and the reporter that lies beside `program` as
// "pbroj-reporter", as the program finds them beside itself.
class ProgramFolder {
 public:
  ProgramFolder(const QString& program, const QString& name, const QString& tool);

  QString path(const QString& name) const { return m_dir.filePath(name); }
  QString folder() const { return m_dir.path(); }
  QString program() const { return m_program; }
  // The folder's file `name`; "<none>" when there is none.
  QByteArray read(const QString& name = QStringLiteral("Error.txt")) const;

 private:
  QTemporaryDir m_dir;
  QString m_program;
};

// Starts `command` (the program first) in `process`, with the test's
// environment changed by `changes` (an empty value removes the variable)
// and without WAYLAND_DISPLAY, and with `modifier` run in the new process
// before the program.
void startProgram(QProcess& process, const QStringList& command,
                  const QMap<QString, QString>& changes,
                  const std::function<void()>& modifier = {});

class CrashRun {
 public:
  // `program` is copied in as "program" (ProgramFolder).
  CrashRun(const QString& program, const QString& tool);

  QString path(const QString& name) const { return m_folder.path(name); }
  // Set for the program in addition; an empty value removes the variable.
  QMap<QString, QString> environment;
  // Run in the started process before the program (limits, say).
  std::function<void()> modifier;
  // A command the program runs under (strace, say), its arguments first.
  QStringList wrapper;
  // Standard output and error go to files rather than pipes, so that what
  // the reporter and the tool write after the program has ended is kept.
  bool outputToFiles = false;

  // Starts the program with `arguments` on the offscreen platform.
  void start(const QStringList& arguments);
  // Runs the program to its end (at most `bound` milliseconds, else it is
  // killed); false when it had to be killed.
  bool run(const QStringList& arguments, int bound = 60000);
  // Waits (at most 30 seconds) until the program's output holds `marker`.
  bool waitForOutput(const QByteArray& marker);
  // Waits (at most `bound` milliseconds) for the program to end.
  bool waitForEnd(int bound = 30000);

  // Waits (at most 10 seconds) until every process from the directory has
  // ended, then reads what they wrote; false when one is still running.
  bool waitForAll();

  QProcess& process() { return m_process; }
  pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }
  QByteArray out() const { return m_out; }
  QByteArray err() const { return m_err; }
  QList<ShownBox> boxes() const;
  QByteArray report() const;  // Error.txt, "<none>" when there is none
  // The processes still running from the directory's files (the program,
  // its reporter, the tool, also under a wrapper such as valgrind, whose
  // image is its own) once at most 10 seconds have passed.
  QList<pid_t> leftBehind() const;
  // The directory's entries beside the program, the tool, the runtime
  // folder and Error.txt.
  QStringList strayFiles() const;

 private:
  void readOutput();

  ProgramFolder m_folder;
  QTemporaryDir m_outputs;  // with outputToFiles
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

// An Xvfb of the test's own, ended by its PID.
class XServer {
 public:
  XServer();
  ~XServer() { stop(); }
  void stop();
  QString display() const { return m_display; }  // empty when it did not start
  pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }

 private:
  QProcess m_process;
  QString m_display;
};

// Failure handling at the system's limits and the window system's edges,
// with the real program (limits_pbroj, the real pbroj with a test seam) or
// the failing child, each in a process of its own and in a fresh directory:
// real resource limits on a child, real exhaustion of memory at the build,
// a sort and a key, an X server that never answers, a main window
// destroyed from outside, a lost X connection, a clean run under strace,
// the start through the dynamic loader, a hard link named Error.txt and two
// programs failing at once. Every wait is bounded; none proves a nothing.

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtTest>
#include <functional>
#include <memory>

#include "crash_run.h"

bool destroyXWindow(const char* displayName, unsigned long window);  // destroy_x_window.cpp

namespace {

struct Outcome {
  bool finished = false;  // within the bound
  int exitCode = -1;
  bool bySignal = false;
  QByteArray out, err, report;
};

// A program's folder (crash_run.h) that anyone may write, under the
// program's own file name, with a crash-report tool that reports its boxes
// and confirms them.
class Sandbox : public ProgramFolder {
 public:
  explicit Sandbox(const QString& program)
      : ProgramFolder(program, QFileInfo(program).fileName(),
                      QStringLiteral(FAILURE_CRASH_REPORT)) {
    QFile::setPermissions(folder(), QFileDevice::Permissions(0x7777));
  }
};

// Starts `arguments` (the first the program) with `environment` changes
// (an empty value removes the variable) and `modifier` run in the child.
std::unique_ptr<QProcess> start(const QStringList& arguments,
                                const QMap<QString, QString>& environment,
                                std::function<void()> modifier = {}) {
  auto process = std::make_unique<QProcess>();
  startProgram(*process, arguments, environment, modifier);
  return process;
}

Outcome finish(QProcess& process, const Sandbox& sandbox, int milliseconds) {
  Outcome outcome;
  outcome.finished = process.waitForFinished(milliseconds);
  if (!outcome.finished) {
    process.kill();
    process.waitForFinished();
  }
  outcome.bySignal = process.exitStatus() == QProcess::CrashExit;
  outcome.exitCode = process.exitCode();
  outcome.out = process.readAllStandardOutput();
  outcome.err = process.readAllStandardError();
  outcome.report = sandbox.read();
  return outcome;
}

QString describe(const Outcome& o) {
  return QStringLiteral("finished %1 exit %2 signal %3\nout: %4\nerr: %5\nreport: %6")
      .arg(o.finished)
      .arg(o.exitCode)
      .arg(o.bySignal)
      .arg(QString::fromLatin1(o.out.left(400)), QString::fromLatin1(o.err.right(600)),
           QString::fromLatin1(o.report.left(300)));
}

bool waitForLine(QProcess& process, const QByteArray& start, QByteArray* line, int ms) {
  QElapsedTimer timer;
  timer.start();
  QByteArray seen;
  while (timer.elapsed() < ms) {
    if (process.canReadLine()) {
      const QByteArray next = process.readLine();
      if (next.startsWith(start)) {
        *line = next.trimmed();
        return true;
      }
      continue;
    }
    if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning) return false;
  }
  return false;
}

// The address space (VmPeak) and data (VmData) the program holds once its
// window is shown, without limits; zero when it was never shown.
struct MemoryNeed {
  rlim_t addressSpace = 0;
  rlim_t data = 0;
};
MemoryNeed memoryOnceShown(const QString& display) {
  Sandbox sandbox(QStringLiteral(LIMITS_PBROJ));
  auto process = start({sandbox.program()}, {{"QT_QPA_PLATFORM", ""},
                                             {"DISPLAY", display},
                                             {"XDG_RUNTIME_DIR", ""},
                                             {"PBROJ_TEST_SEAM", "shown"},
                                             {"PBROJ_TEST_KEEP", "1"}});
  MemoryNeed need;
  QByteArray line;
  if (waitForLine(*process, "SHOWN", &line, 20000)) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process->processId()));
    if (status.open(QIODevice::ReadOnly)) {
      for (const QByteArray& entry : status.readAll().split('\n')) {
        const QList<QByteArray> fields = entry.simplified().split(' ');
        if (fields.size() < 2) continue;
        const rlim_t bytes = fields[1].toULongLong() * 1024;
        if (fields[0] == "VmPeak:") need.addressSpace = bytes;
        if (fields[0] == "VmData:") need.data = bytes;
      }
    }
  }
  process->terminate();
  if (!process->waitForFinished(10000)) {
    process->kill();
    process->waitForFinished();
  }
  return need;
}

}  // namespace

class TestFailureLimits : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(!m_server.display().isEmpty(), "Xvfb did not start"); }

  // Every limit either lets the window show, or ends with a report and
  // exit code 1, or (before any of the program's code) with the loader's
  // message; none hangs. All runs at once, each bounded. The limits of
  // memory are fractions and multiples of what the program takes on this
  // system once its window is shown, so that they fall below, at and above
  // it whatever Qt and C library it runs with.
  void realLimitsNeverHang() {
    struct Row {
      QString name;
      int resource;
      rlim_t value;
    };
    const rlim_t mib = 1024 * 1024;
    const MemoryNeed need = memoryOnceShown(m_server.display());
    QVERIFY2(need.addressSpace > 0 && need.data > 0, "the window was never shown");
    qInfo("once shown: %llu KiB of address space, %llu KiB of data",
          static_cast<unsigned long long>(need.addressSpace / 1024),
          static_cast<unsigned long long>(need.data / 1024));
    QList<Row> rows;
    for (double share : {0.5, 0.75, 0.9, 1.0, 1.25, 1.6, 2.5}) {
      const rlim_t size = static_cast<rlim_t>(share * double(need.addressSpace));
      rows.append({QStringLiteral("as %1 MiB (%2x)").arg(size / mib).arg(share), RLIMIT_AS, size});
    }
    for (double share : {0.08, 0.13, 0.2, 0.4, 0.8, 1.6}) {
      const rlim_t size = static_cast<rlim_t>(share * double(need.data));
      rows.append(
          {QStringLiteral("data %1 MiB (%2x)").arg(size / mib).arg(share), RLIMIT_DATA, size});
    }
    for (rlim_t count : {1, 2, 3, 4, 6, 8})
      rows.append({QStringLiteral("nproc %1").arg(count), RLIMIT_NPROC, count});
    std::vector<std::unique_ptr<Sandbox>> sandboxes;
    std::vector<std::unique_ptr<QProcess>> processes;
    uid_t nextUid = 61000 + getpid() % 1000 * 4;
    for (const Row& row : rows) {
      sandboxes.push_back(std::make_unique<Sandbox>(QStringLiteral(LIMITS_PBROJ)));
      // The process limit counts a user's processes: each run has a user of its own.
      // (Not being root, the runs share the test's own user.)
      const uid_t uid = row.resource == RLIMIT_NPROC && getuid() == 0 ? nextUid++ : 0;
      const int resource = row.resource;
      const rlim_t value = row.value;
      processes.push_back(start({sandboxes.back()->program()},
                                {{"DISPLAY", m_server.display()},
                                 {"QT_QPA_PLATFORM", ""},
                                 {"XDG_RUNTIME_DIR", ""},
                                 {"PBROJ_TEST_SEAM", "shown"}},
                                [resource, value, uid] {
                                  const rlimit limit{value, value};
                                  setrlimit(resource, &limit);
                                  if (uid != 0 && (setgid(65534) != 0 || setuid(uid) != 0))
                                    _exit(99);
                                }));
    }
    for (std::size_t n = 0; n < processes.size(); ++n) {
      const Outcome o = finish(*processes[n], *sandboxes[n], 30000);
      const QString what = rows[int(n)].name + ": " + describe(o);
      QVERIFY2(o.finished && !o.bySignal, qPrintable(what));
      const bool shown = o.exitCode == 0 && o.out.contains("SHOWN");
      const bool reported =
          o.exitCode == 1 && (o.report != "<none>" || o.err.contains("Initialization errors") ||
                              o.err.contains("Error no recuperable"));
      // The dynamic loader gives up before any of the program's code runs,
      // on a library it cannot map or on the first thread's TLS.
      const bool loader =
          o.exitCode == 127 && (o.err.contains("error while loading shared libraries") ||
                                o.err.contains("cannot allocate TLS data structures"));
      QVERIFY2(shown || reported || loader, qPrintable(what));
      qInfo("%-14s %s", qPrintable(rows[int(n)].name),
            shown ? "window shown"
            : loader
                ? "loader's message, exit 127"
                : qPrintable("reported, exit 1: " +
                             QString::fromLatin1(
                                 (o.report != "<none>" ? o.report : o.err).simplified().left(60))));
    }
  }

  // Real exhaustion just before a step (the build, a header click's sort,
  // and every key of a long run of typing and Backspace into eMesto, whose
  // undo history must grow): the report of exhausted memory in the file and
  // in boxes, exit code 1.
  void realExhaustionIsReported_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("build") << "build";
    QTest::newRow("sort") << "sort";
    QTest::newRow("key") << "key";
  }

  void realExhaustionIsReported() {
    QFETCH(QString, step);
    Sandbox sandbox(QStringLiteral(LIMITS_PBROJ));
    auto process =
        start({sandbox.program()}, {{"QT_QPA_PLATFORM", "offscreen"}, {"PBROJ_TEST_SEAM", step}});
    const Outcome o = finish(*process, sandbox, 30000);
    QVERIFY2(o.out.contains("EXHAUSTED"), qPrintable(describe(o)));
    QVERIFY2(o.finished && !o.bySignal && o.exitCode == 1, qPrintable(describe(o)));
    QVERIFY2(o.report.startsWith("\r\n") &&
                 o.report.endsWith("Error no recuperable 12: Memoria agotada\r\n"),
             qPrintable(describe(o)));
    const QByteArray boxOfDescription = "text=" + QByteArray("Memoria agotada").toHex();
    QVERIFY2(o.out.contains("BOX name=errorBox") && o.out.contains(boxOfDescription),
             qPrintable(describe(o)));
  }

  // An X server that takes the connection and never answers.
  void unansweringServerGivesUp() {
    const int number = 3000 + getpid() % 900;
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
    QDir().mkpath("/tmp/.X11-unix");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    unlink(path.constData());
    QVERIFY(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(listen(listener, 4) == 0);
    Sandbox sandbox(QStringLiteral(LIMITS_PBROJ));
    auto process = start({sandbox.program()},
                         {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":" + QString::number(number)}});
    const Outcome o = finish(*process, sandbox, 25000);
    close(listener);
    unlink(path.constData());
    QVERIFY2(o.finished && o.exitCode == 1, qPrintable(describe(o)));
    QCOMPARE(o.report, QByteArray("\r\n\r\nInitialization errors\r\n"));
  }

  // Another client destroys the main window: the run ends as for a close.
  void mainWindowDestroyedFromOutside() {
    Sandbox sandbox(QStringLiteral(LIMITS_PBROJ));
    auto process = start({sandbox.program()}, {{"QT_QPA_PLATFORM", ""},
                                               {"DISPLAY", m_server.display()},
                                               {"PBROJ_TEST_SEAM", "shown"},
                                               {"PBROJ_TEST_KEEP", "1"}});
    QByteArray line;
    QVERIFY2(waitForLine(*process, "SHOWN", &line, 20000), "the window was never shown");
    QVERIFY(destroyXWindow(m_server.display().toLatin1().constData(), line.mid(6).toULong()));
    const Outcome o = finish(*process, sandbox, 15000);
    QVERIFY2(o.finished && !o.bySignal && o.exitCode == 0, qPrintable(describe(o)));
    QCOMPARE(o.report, QByteArray("<none>"));
  }

  // The X server goes away under a running program: a report, exit 1.
  void lostConnectionIsReported() {
    XServer server;
    QVERIFY(!server.display().isEmpty());
    Sandbox sandbox(QStringLiteral(LIMITS_PBROJ));
    auto process = start({sandbox.program()}, {{"QT_QPA_PLATFORM", ""},
                                               {"DISPLAY", server.display()},
                                               {"PBROJ_TEST_SEAM", "shown"},
                                               {"PBROJ_TEST_KEEP", "1"}});
    QByteArray line;
    QVERIFY2(waitForLine(*process, "SHOWN", &line, 20000), "the window was never shown");
    server.stop();
    const Outcome o = finish(*process, sandbox, 15000);
    QVERIFY2(o.finished && o.exitCode == 1, qPrintable(describe(o)));
    QVERIFY2(
        o.report.startsWith("Error GUI/6021  Out of system resources: The X11 connection broke"),
        qPrintable(describe(o)));
    QVERIFY2(o.err.contains(o.report), qPrintable(describe(o)));
  }

  // A clean run with no session bus and no runtime folder creates no file
  // and starts no process but its reporter, started first (which runs
  // nothing).
  void cleanRunLeavesNothing() {
    Sandbox sandbox(QStringLiteral(LIMITS_PBROJ));
    QTemporaryDir home;
    const QString trace = sandbox.path("trace.txt");
    const QString runtimeFolder =
        QDir::tempPath() + "/runtime-" + qEnvironmentVariable("USER", "root");
    const bool runtimeFolderExisted = QFileInfo::exists(runtimeFolder);
    auto process =
        start({"strace", "-f", "-e", "trace=file,process", "-o", trace, sandbox.program()},
              {{"QT_QPA_PLATFORM", ""},
               {"DISPLAY", m_server.display()},
               {"PBROJ_TEST_SEAM", "shown"},
               {"DBUS_SESSION_BUS_ADDRESS", ""},
               {"XDG_RUNTIME_DIR", ""},
               {"HOME", home.path()}});
    const Outcome o = finish(*process, sandbox, 30000);
    QVERIFY2(o.finished && o.exitCode == 0 && o.out.contains("SHOWN"), qPrintable(describe(o)));
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList made, forks, programs;
    const QRegularExpression creates(QStringLiteral(
        "(O_CREAT.*|\\b(mkdir|mkdirat|rename|renameat2?|link|linkat|symlink|symlinkat|unlink|"
        "unlinkat|rmdir)\\(.*)= \\d+$"));
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QString line = QString::fromLatin1(raw);
      if (line.contains(QLatin1String("execve(")) && !line.contains(QLatin1String("ENOENT")))
        programs << line;
      if (line.contains(QRegularExpression(
              QStringLiteral("\\b(fork|vfork)\\(|\\bclone3?\\((?!.*CLONE_THREAD)"))))
        forks << line;
      // Removing the runtime folder Qt made is the program's own tidying.
      if (line.contains(creates) && !line.contains(QLatin1String("/runtime-"))) made << line;
    }
    // The program, then its reporter.
    QVERIFY2(programs.size() == 2 && programs.last().contains(QLatin1String("/pbroj-reporter\"")),
             qPrintable(programs.join('\n')));
    QVERIFY2(forks.size() == 1, qPrintable(forks.join('\n')));
    QVERIFY2(made.isEmpty(), qPrintable(made.join('\n')));
    QCOMPARE(QFileInfo::exists(runtimeFolder), runtimeFolderExisted);
    QVERIFY(QDir(home.path())
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                .isEmpty());
  }

  // Started through the dynamic loader, the report goes beside the program.
  void reportBesideTheProgramThroughTheLoader() {
    Sandbox sandbox(QStringLiteral(FAILURE_CHILD));
    QVERIFY(!QFile::exists("/lib64/Error.txt"));
    auto process =
        start({"/lib64/ld-linux-x86-64.so.2", sandbox.program(), "headless-gui6001"}, {});
    const Outcome o = finish(*process, sandbox, 20000);
    QVERIFY2(o.finished && o.exitCode == 1, qPrintable(describe(o)));
    QVERIFY2(o.report.startsWith("Error GUI/6001  Error de argumento"), qPrintable(describe(o)));
    QVERIFY(!QFile::exists("/lib64/Error.txt"));
    QVERIFY(
        !QFile::exists(QFileInfo("/lib64/ld-linux-x86-64.so.2").canonicalPath() + "/Error.txt"));
  }

  // A hard link named Error.txt: the report takes the name, the other
  // file keeps its text.
  void hardLinkKeepsItsOtherFile() {
    Sandbox sandbox(QStringLiteral(FAILURE_CHILD));
    {
      QFile other(sandbox.path("other.txt"));
      QVERIFY(other.open(QIODevice::WriteOnly));
      other.write("keep me");
    }
    QVERIFY(link(sandbox.path("other.txt").toLocal8Bit(),
                 sandbox.path("Error.txt").toLocal8Bit()) == 0);
    auto process = start({sandbox.program(), "headless-gui6001"}, {});
    const Outcome o = finish(*process, sandbox, 20000);
    QVERIFY2(o.finished && o.exitCode == 1, qPrintable(describe(o)));
    QVERIFY2(o.report.startsWith("Error GUI/6001"), qPrintable(describe(o)));
    QCOMPARE(sandbox.read("other.txt"), QByteArray("keep me"));
  }

  // Two programs failing at once: the file holds one whole text, never a
  // mix of both.
  void twoFailingAtOnceDoNotInterleave() {
    Sandbox sandbox(QStringLiteral(FAILURE_CHILD));
    const QStringList arguments = {sandbox.program(),
                                   "headless-record",
                                   "GUI",
                                   "6003",
                                   "2",
                                   QString(100000, QLatin1Char('x')),
                                   "",
                                   "",
                                   "0"};
    auto alone = start(arguments, {});
    const QByteArray expected = finish(*alone, sandbox, 20000).report;
    QVERIFY(expected.size() > 100000);
    for (int round = 0; round < 6; ++round) {
      auto first = start(arguments, {});
      auto second = start(arguments, {});
      finish(*first, sandbox, 20000);
      const Outcome o = finish(*second, sandbox, 20000);
      QVERIFY2(o.report == expected, qPrintable(QStringLiteral("round %1: %2 bytes, not %3")
                                                    .arg(round)
                                                    .arg(o.report.size())
                                                    .arg(expected.size())));
    }
  }

 private:
  XServer m_server;
};

QTEST_GUILESS_MAIN(TestFailureLimits)
#include "tst_failure_limits.moc"

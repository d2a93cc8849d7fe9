// Real faults from outside, one table: the program (the real pbroj with a
// test seam, limits_pbroj or failure_pbroj) under a limit of the system, a
// system call that fails (strace --inject), allocations that fail from
// some call on or one allocation at a point found at run time (a preload of
// the test's own), a folder that keeps every name, a runtime folder that is
// no folder, a DISPLAY naming no screen, a fault that no handler sees,
// valgrind, and an X server killed while the program starts. For each: the program ends within a
// bound after the fault, Error.txt holds one whole report of the program's forms (or nothing where
// nothing may be written), a box is shown where one can be (the boxes are the crash-report tool's,
// a test build that reports them), the exit code is right, and nothing is left behind: no process,
// no stray file. The fault that is not deterministic (the X server killed) gets a bounded number of
// tries, and the test says how many it made. A stalled accessibility registry is the last row, on a
// session bus of the test's own.

#include <linux/close_range.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QVersionNumber>
#include <QtTest>

#include "crash_run.h"

namespace {

const QString LimitsProgram = QStringLiteral(LIMITS_PBROJ);
const QString FailingProgram = QStringLiteral(FAILURE_PBROJ);
const QString Tool = QStringLiteral(FAILURE_CRASH_REPORT);
const QString AllocationFailure = QStringLiteral(ALLOCATION_FAILURE_PRELOAD);
// The program under valgrind's memcheck: a memory error ends it with 99.
const QStringList UnderValgrind{"valgrind", "-q", "--vgdb=no", "--error-exitcode=99",
                                "--suppressions=" + QStringLiteral(VALGRIND_SUPPRESSIONS)};
const QByteArray InitializationErrors = "\r\n\r\nInitialization errors\r\n";

// InitializationOrTrap: "Initialization errors" with exit code 1, or, where a
// thread of the program could not get a descriptor first, GLib's fatal
// error: the crash report with 128 plus SIGTRAP. LostConnection: the
// failure GUI/6021 of a lost X connection.
enum class Kind {
  Nothing,
  Initialization,
  Crash,
  AbnormalEnd,
  Handled,
  Any,
  InitializationOrTrap,
  ExhaustedMemory,
  LostConnection
};
enum class Shown { Box, StandardError, Either, Nothing };

// One whole report of the program's forms. A procedure's name may hold
// parentheses: Clang's debug information names a procedure of an
// anonymous namespace with it, "(anonymous namespace)::f".
bool isWholeReport(const QByteArray& report, Kind kind) {
  static const QRegularExpression crash(
      QStringLiteral("^(General Protection Fault\\.|Abnormalan zavrsetak programa\\.)\\r\\n"
                     "(- Llamado desde [^\\r\\n]+\\(\\d+\\)\\r\\n)*$"));
  static const QRegularExpression handled(
      QStringLiteral("^(Error|Warning) [^/\\r\\n]+/(\\d+|\\?\\?\\?)[^\\r\\n]*\\r\\n"
                     "(\\r\\n- Llamado desde [^\\r\\n]+\\(\\d+\\)  )*$"));
  static const QRegularExpression unrecoverable(
      QStringLiteral("^\\r\\n[^\\r\\n]+ \\(\\d+\\)  Error no recuperable \\d+: [^\\r\\n]+\\r\\n$"));
  const QString text = QString::fromLatin1(report);
  switch (kind) {
    case Kind::Nothing:
      return report == "<none>";
    case Kind::Initialization:
      return report == InitializationErrors;
    case Kind::InitializationOrTrap:
      return report == InitializationErrors || isWholeReport(report, Kind::Crash);
    case Kind::Crash:
      return text.startsWith(QLatin1String("General Protection Fault.")) &&
             crash.match(text).hasMatch();
    case Kind::AbnormalEnd:  // an abort's call lines name at least the seam's procedure
      return text.startsWith(QLatin1String("Abnormalan")) && crash.match(text).hasMatch() &&
             text.contains(QLatin1String("- Llamado desde "));
    case Kind::Handled:
      return handled.match(text).hasMatch();
    case Kind::ExhaustedMemory:
      return text.contains(QLatin1String("Error no recuperable 12: Memoria agotada")) &&
             unrecoverable.match(text).hasMatch();
    case Kind::LostConnection:
      return text.startsWith(QLatin1String(
                 "Error GUI/6021  Out of system resources: The X11 connection broke")) &&
             handled.match(text).hasMatch();
    case Kind::Any:
      return report == InitializationErrors || crash.match(text).hasMatch() ||
             handled.match(text).hasMatch() || unrecoverable.match(text).hasMatch();
  }
  return false;
}

// Folder attributes through chattr, taken back when the row ends.
class FolderAttribute {
 public:
  FolderAttribute(const QString& folder, const QString& attribute)
      : m_folder(folder), m_attribute(attribute) {
    m_set = QProcess::execute(QStringLiteral("chattr"), {"+" + attribute, folder}) == 0;
  }
  ~FolderAttribute() {
    if (m_set) QProcess::execute(QStringLiteral("chattr"), {"-" + m_attribute, m_folder});
  }
  bool isSet() const { return m_set; }

 private:
  QString m_folder, m_attribute;
  bool m_set = false;
};

// The program starts with no open file but its standard ones, whatever
// the test itself holds, so that a limit of open files hits it at the same
// point every time.
std::function<void()> limit(int resource, rlim_t value) {
  return [resource, value] {
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    const rlimit both{value, value};
    setrlimit(resource, &both);
  };
}

// Whether valgrind can run this build of the program: valgrind 3.19
// (Debian 12's) gives up on the DWARF 5 debug information that Clang writes
// ("unhandled dwarf2 abbrev form code 0x25", then "I can't recover"), so a
// Clang build goes under a later valgrind only. A missing valgrind counts as
// able, so that its rows fail.
bool valgrindReadsThisBuild() {
#ifdef __clang__
  QProcess valgrind;
  valgrind.start(QStringLiteral("valgrind"), {"--version"});
  valgrind.waitForFinished(10000);
  const QString version = QString::fromLatin1(valgrind.readAllStandardOutput()).trimmed();
  const QVersionNumber number = QVersionNumber::fromString(version.mid(version.indexOf('-') + 1));
  return number.isNull() || number >= QVersionNumber(3, 20);
#else
  return true;
#endif
}

// Whether the kernel keeps how a process ended for the holder of its pidfd
// after its parent has waited for it (Linux 6.15 and later), so that the
// reporter, which is not the program's parent, always learns it. Earlier,
// it learns it only while the program's process is there, which a parent
// that waits at once may cut short. Found with a child of the test's own.
bool kernelKeepsExitStatus() {
  struct {
    quint64 mask = 1 << 3;  // the exit information
    quint64 cgroupId = 0;
    quint32 ids[11] = {};
    qint32 exitCode = 0;
  } info;
  static_assert(sizeof info == 64);
  const pid_t child = fork();
  if (child == 0) _exit(3);
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  waitpid(child, nullptr, 0);
  const bool kept = pidfd >= 0 && ioctl(pidfd, _IOWR(0xFF, 11, decltype(info)), &info) == 0 &&
                    (info.mask & (1 << 3)) != 0 && info.exitCode == 3 << 8;
  if (pidfd >= 0) close(pidfd);
  return kept;
}

// The program runs on the X server of `display` rather than offscreen.
void runOnDisplay(CrashRun& run, const QString& display) {
  run.environment.insert("QT_QPA_PLATFORM", "");
  run.environment.insert("DISPLAY", display);
}

QString describe(CrashRun& run) {
  return QStringLiteral("exit %1 (%2)\nout: %3\nerr: %4\nreport: %5")
      .arg(run.process().exitCode())
      .arg(run.process().exitStatus() == QProcess::CrashExit ? "signal" : "normal")
      .arg(QString::fromLatin1(run.out().right(600)), QString::fromLatin1(run.err().right(600)),
           QString::fromLatin1(run.report().left(400)));
}

}  // namespace

class TestFailureFaults : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(!m_server.display().isEmpty(), "Xvfb did not start"); }

  void endsWithItsReport_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("seam");  // PBROJ_TEST_SEAM or, for failure_pbroj, PBROJ_TEST_FAIL
    QTest::addColumn<bool>("onX");      // on the test's Xvfb, else offscreen
    QTest::addColumn<QStringList>("wrapper");
    QTest::addColumn<int>("resource");  // -1: no limit
    QTest::addColumn<qulonglong>("value");
    QTest::addColumn<QString>("folderAttribute");  // chattr, or empty
    QTest::addColumn<QString>("runtime");          // XDG_RUNTIME_DIR: "file", "missing" or empty
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("exitCode");
    const QStringList none;
    const qulonglong kib = 1024;
    // GLib's fatal error ends in a breakpoint trap; the tool runs under the
    // same limit, so its box may not come up, and the text is then on
    // standard error.
    QTest::newRow("GLib's fatal error, 7 open files")
        << LimitsProgram << "shown" << true << none << int(RLIMIT_NOFILE) << qulonglong(7) << ""
        << "" << int(Kind::Crash) << int(Shown::Either) << 128 + SIGTRAP;
    // The X connection cannot pass its file descriptors, or start-up
    // blocks on the X server (the shared-memory backing store waiting for a
    // reply that never comes): either way start-up cannot finish. On a
    // loaded machine a thread of the program may start before, and its
    // GLib context get no descriptor: GLib's fatal error, as with 7.
    QTest::newRow("start-up cannot finish, 8 open files")
        << LimitsProgram << "shown" << true << none << int(RLIMIT_NOFILE) << qulonglong(8) << ""
        << "" << int(Kind::InitializationOrTrap) << int(Shown::Either) << 1;
    // Xlib's default handler calls exit(1) when the connection breaks while
    // the display is opened. A write to a socket whose peer has gone fails
    // with EPIPE and raises SIGPIPE, which would end the process unreported.
    QTest::newRow("Xlib's exit(1) while the display opens")
        << LimitsProgram << "shown" << true
        << QStringList{"strace", "-qq", "-o", "/dev/null",
                       "--inject=writev:error=EPIPE:signal=SIGPIPE:when=5"}
        << -1 << qulonglong(0) << ""
        << "" << int(Kind::Initialization) << int(Shown::Box) << 1;
    // A thread that cannot start (the system refuses the program's first
    // clone3, the X event reader's): reported where it is asked for, before
    // Qt would wait for it. One refused once the main window is shown is
    // reportsAThreadRefusedOnceShown.
    QTest::newRow("a thread that cannot start during start-up")
        << LimitsProgram << "shown" << true
        << QStringList{"strace", "-qq", "-o", "/dev/null", "--inject=clone3:error=EAGAIN:when=1"}
        << -1 << qulonglong(0) << ""
        << "" << int(Kind::Initialization) << int(Shown::Box) << 1;
    // A fault whose signal is blocked: the kernel ends the process with the
    // signal's default action and no handler runs; the reporter reports it
    // as the program ends (an exit code below 0: the process ends by that
    // signal).
    if (kernelKeepsExitStatus()) {
      QTest::newRow("a fault that no handler sees, during start-up")
          << LimitsProgram << "unhandled-at-start" << true << none << -1 << qulonglong(0) << ""
          << "" << int(Kind::Initialization) << int(Shown::Box) << -SIGSEGV;
      QTest::newRow("a fault that no handler sees, once shown")
          << LimitsProgram << "unhandled" << true << none << -1 << qulonglong(0) << ""
          << "" << int(Kind::Crash) << int(Shown::Box) << -SIGSEGV;
    } else {
      qInfo(
          "the rows of a fault that no handler sees are left out: this kernel keeps no exit "
          "status for a process that is not the parent (Linux 6.15 and later do)");
    }
    // A screen number past the largest int, which libxcb reads as negative
    // and lets through: Qt's xcb would crash on it, in the program and in
    // the tool, which is started with the same DISPLAY and shows its box on
    // the display's default screen.
    QTest::newRow("DISPLAY naming screen 2147483648")
        << LimitsProgram << "shown" << true
        << QStringList{"env", "DISPLAY=" + m_server.display() + ".2147483648"} << -1
        << qulonglong(0) << ""
        << "" << int(Kind::Initialization) << int(Shown::Box) << 1;
    QTest::newRow("an abort under an address-space limit of 123000 KiB")
        << FailingProgram << "abort" << false << none << int(RLIMIT_AS) << 123000 * kib << ""
        << "" << int(Kind::AbnormalEnd) << int(Shown::Box) << 128 + SIGABRT;
    // The main window's making itself overflows a stack this small; the
    // tool runs under the same limit, so its box may not come up.
    QTest::newRow("a stack limit of 64 KiB")
        << FailingProgram << "abort" << false << none << int(RLIMIT_STACK) << 64 * kib << ""
        << "" << int(Kind::Crash) << int(Shown::Either) << 128 + SIGSEGV;
    // A folder that keeps every name: no report can replace Error.txt
    // there, so nothing is written, and the report is only shown.
    QTest::newRow("an abort in an append-only folder")
        << FailingProgram << "abort" << false << none << -1 << qulonglong(0) << "a"
        << "" << int(Kind::Nothing) << int(Shown::Box) << 128 + SIGABRT;
    QTest::newRow("a failure in a handler in an append-only folder")
        << FailingProgram << "key" << false << none << -1 << qulonglong(0) << "a"
        << "" << int(Kind::Nothing) << int(Shown::Box) << 1;
    // Under valgrind (memcheck, with libxcb's padding suppressed), as the
    // testers ran it: the window shown and closed; an abort still gives its
    // whole report, its call lines named from the program's image although
    // /proc/PID/exe is valgrind's own, and its boxes.
    if (valgrindReadsThisBuild()) {
      QTest::newRow("under valgrind")
          << LimitsProgram << "shown" << true << UnderValgrind << -1 << qulonglong(0) << ""
          << "" << int(Kind::Nothing) << int(Shown::Nothing) << 0;
      QTest::newRow("an abort under valgrind")
          << FailingProgram << "abort" << false << UnderValgrind << -1 << qulonglong(0) << ""
          << "" << int(Kind::AbnormalEnd) << int(Shown::Box) << 128 + SIGABRT;
    } else {
      qInfo("the rows under valgrind are left out: this valgrind cannot read a Clang build");
    }
    QTest::newRow("XDG_RUNTIME_DIR names a file")
        << LimitsProgram << "shown" << true << none << -1 << qulonglong(0) << ""
        << "file" << int(Kind::Nothing) << int(Shown::Nothing) << 0;
    QTest::newRow("XDG_RUNTIME_DIR names a missing path")
        << LimitsProgram << "shown" << true << none << -1 << qulonglong(0) << ""
        << "missing" << int(Kind::Nothing) << int(Shown::Nothing) << 0;
  }

  void endsWithItsReport() {
    QFETCH(QString, program);
    QFETCH(QString, seam);
    QFETCH(bool, onX);
    QFETCH(QStringList, wrapper);
    QFETCH(int, resource);
    QFETCH(qulonglong, value);
    QFETCH(QString, folderAttribute);
    QFETCH(QString, runtime);
    QFETCH(int, kind);
    QFETCH(int, shown);
    QFETCH(int, exitCode);
    CrashRun run(program, Tool);
    QTemporaryDir temporary;  // Qt's temporary folder for the run
    QTemporaryDir elsewhere;
    run.environment.insert(program == LimitsProgram ? "PBROJ_TEST_SEAM" : "PBROJ_TEST_FAIL", seam);
    run.environment.insert("TMPDIR", temporary.path());
    if (onX) {
      runOnDisplay(run, m_server.display());
    }
    if (runtime == "file") {
      QFile file(elsewhere.filePath("not-a-folder"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.close();
      run.environment.insert("XDG_RUNTIME_DIR", file.fileName());
    } else if (runtime == "missing") {
      run.environment.insert("XDG_RUNTIME_DIR", elsewhere.filePath("missing"));
    }
    if (resource >= 0) run.modifier = limit(resource, rlim_t(value));
    run.wrapper = wrapper;
    // A process ended by a signal is reported after its end.
    run.outputToFiles = exitCode < 0;
    const QByteArray earlier = "Error GUI/6010  from an earlier run\r\n";
    std::unique_ptr<FolderAttribute> attribute;
    if (!folderAttribute.isEmpty()) {
      QFile file(run.path("Error.txt"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(earlier);
      file.close();
      attribute = std::make_unique<FolderAttribute>(run.path("."), folderAttribute);
      QVERIFY2(attribute->isSet(), "chattr failed");
    }
    const bool ended = run.run({}, 45000);
    QVERIFY2(ended, qPrintable("did not end within 45 s: " + describe(run)));
    if (exitCode < 0) {
      QVERIFY2(run.process().exitStatus() == QProcess::CrashExit &&
                   run.process().exitCode() == -exitCode,
               qPrintable(describe(run)));
      QVERIFY2(run.waitForAll(), "the report did not end within 10 s of the program");
    } else {
      QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
      const bool trapped = Kind(kind) == Kind::InitializationOrTrap &&
                           run.report().startsWith("General Protection Fault.");
      QVERIFY2(run.process().exitCode() == (trapped ? 128 + SIGTRAP : exitCode),
               qPrintable(describe(run)));
    }
    if (!folderAttribute.isEmpty()) {
      QVERIFY2(run.report() == earlier, qPrintable(describe(run)));
    } else {
      QVERIFY2(isWholeReport(run.report(), Kind(kind)), qPrintable(describe(run)));
    }
    const QList<ShownBox> boxes = run.boxes();
    const QByteArray firstLine = run.report().left(run.report().indexOf("\r\n", 2));
    switch (Shown(shown)) {
      case Shown::Box:
        QVERIFY2(!boxes.isEmpty(), qPrintable(describe(run)));
        break;
      case Shown::Either:
        QVERIFY2(!boxes.isEmpty() || run.err().contains(firstLine.trimmed()),
                 qPrintable(describe(run)));
        break;
      case Shown::StandardError:
        QVERIFY2(boxes.isEmpty() && run.err().contains(firstLine.trimmed()),
                 qPrintable(describe(run)));
        break;
      case Shown::Nothing:
        QVERIFY2(boxes.isEmpty(), qPrintable(describe(run)));
        break;
    }
    qInfo("%s", boxes.isEmpty() ? "no box; standard error" : "boxes shown");
    QVERIFY2(run.leftBehind().isEmpty(), "a process was left behind");
    attribute.reset();
    QCOMPARE(run.strayFiles(), QStringList());
    QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
  }

  // Killed from outside once the main window is shown, by SIGKILL, which no
  // handler can see: no crash, so nothing is reported, and the reporter ends
  // with the program.
  void reportsNothingWhenKilled() {
    CrashRun run(LimitsProgram, Tool);
    run.outputToFiles = true;
    runOnDisplay(run, m_server.display());
    run.environment.insert("PBROJ_TEST_SEAM", "shown");
    run.environment.insert("PBROJ_TEST_KEEP", "1");
    run.start({});
    QVERIFY2(run.waitForOutput("SHOWN"), qPrintable(describe(run)));
    QCOMPARE(kill(run.pid(), SIGKILL), 0);
    QVERIFY2(run.waitForEnd(10000), qPrintable(describe(run)));
    QVERIFY2(run.waitForAll(), "a process was left behind");
    QCOMPARE(run.report(), QByteArray("<none>"));
    QVERIFY2(run.boxes().isEmpty(), qPrintable(describe(run)));
  }

  // A thread that cannot start once the main window is shown: strace,
  // attached to the program's main thread once the window is up, refuses
  // the next thread that thread starts, the seam's, which it starts once it
  // is traced. Reported where it is asked for, before Qt would wait for it.
  void reportsAThreadRefusedOnceShown() {
    CrashRun run(LimitsProgram, Tool);
    QTemporaryDir temporary;
    QTemporaryDir traceFolder;
    runOnDisplay(run, m_server.display());
    run.environment.insert("PBROJ_TEST_SEAM", "thread");
    run.environment.insert("TMPDIR", temporary.path());
    run.start({});
    QVERIFY2(run.waitForOutput("SHOWN"), qPrintable(describe(run)));
    const QString trace = traceFolder.filePath("trace.txt");
    QProcess strace;
    strace.start(QStringLiteral("strace"),
                 {"-qq", "-e", "trace=clone3", "-e", "inject=clone3:error=EAGAIN:when=1", "-o",
                  trace, "-p", QString::number(run.pid())});
    QVERIFY2(strace.waitForStarted(10000), "strace did not start");
    QVERIFY2(run.waitForEnd(45000), qPrintable("did not end within 45 s: " + describe(run)));
    QVERIFY2(strace.waitForFinished(10000), "strace did not end with the program");
    QFile file(trace);
    QVERIFY2(file.open(QIODevice::ReadOnly) && file.readAll().contains("(INJECTED)"),
             "strace refused no thread");
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.process().exitCode() == 1, qPrintable(describe(run)));
    QVERIFY2(isWholeReport(run.report(), Kind::ExhaustedMemory), qPrintable(describe(run)));
    QVERIFY2(!run.boxes().isEmpty(), qPrintable(describe(run)));
    QVERIFY2(run.leftBehind().isEmpty(), "a process was left behind");
    QCOMPARE(run.strayFiles(), QStringList());
    QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
  }

  // The X server killed once the main window is shown: Qt ends the program
  // with exit(1), and the reporter writes GUI/6021 to Error.txt and standard
  // error (no box without the display), also when the program itself could
  // open no file any more: its limit of open files lowered, while it runs,
  // to its three standard descriptors.
  void reportsALostConnection_data() {
    QTest::addColumn<bool>("noDescriptorLeft");
    QTest::newRow("descriptors to spare") << false;
    QTest::newRow("no descriptor to spare") << true;
  }

  void reportsALostConnection() {
    QFETCH(bool, noDescriptorLeft);
    XServer server;
    QVERIFY(!server.display().isEmpty());
    CrashRun run(LimitsProgram, Tool);
    QTemporaryDir temporary;
    runOnDisplay(run, server.display());
    run.environment.insert("PBROJ_TEST_SEAM", "shown");
    run.environment.insert("PBROJ_TEST_KEEP", "1");
    run.environment.insert("TMPDIR", temporary.path());
    run.start({});
    QVERIFY2(run.waitForOutput("SHOWN"), qPrintable(describe(run)));
    if (noDescriptorLeft) {
      // Below every descriptor it holds but the standard ones: not even one
      // that a thread of Qt's gives back as it ends can be had again.
      const rlimit standardOnly{3, 3};
      QVERIFY2(prlimit(run.pid(), RLIMIT_NOFILE, &standardOnly, nullptr) == 0,
               "the program's limit of open files could not be set");
    }
    server.stop();
    QVERIFY2(run.waitForEnd(45000), qPrintable("did not end within 45 s: " + describe(run)));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.process().exitCode() == 1, qPrintable(describe(run)));
    QVERIFY2(isWholeReport(run.report(), Kind::LostConnection), qPrintable(describe(run)));
    QVERIFY2(run.err().contains(run.report()), qPrintable(describe(run)));
    QVERIFY2(run.boxes().isEmpty(), qPrintable(describe(run)));
    QVERIFY2(run.leftBehind().isEmpty(), "a process was left behind");
    QCOMPARE(run.strayFiles(), QStringList());
    QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
  }

  // The X server killed while the program starts: whatever the moment,
  // the program ends with one whole report, or shows its window and is
  // then cut off. Not deterministic: a bounded number of tries, each at a
  // later moment.
  void endsWhenTheXServerIsKilledWhileItStarts() {
    constexpr int Tries = 16;
    QMap<QString, int> outcomes;
    for (int attempt = 0; attempt < Tries; ++attempt) {
      XServer server;
      QVERIFY(!server.display().isEmpty());
      CrashRun run(LimitsProgram, Tool);
      runOnDisplay(run, server.display());
      run.environment.insert("PBROJ_TEST_SEAM", "shown");
      run.environment.insert("PBROJ_TEST_KEEP", "1");
      run.start({});
      QThread::usleep(static_cast<unsigned long>(attempt) * 2500);
      server.stop();
      const bool ended = run.waitForEnd();
      QVERIFY2(ended, qPrintable(QStringLiteral("try %1: ").arg(attempt) + describe(run)));
      const int code = run.process().exitCode();
      QVERIFY2(run.process().exitStatus() == QProcess::NormalExit && code != 0,
               qPrintable(describe(run)));
      QVERIFY2(isWholeReport(run.report(), Kind::Any), qPrintable(describe(run)));
      QVERIFY2(run.leftBehind().isEmpty(), "a process was left behind");
      QCOMPARE(run.strayFiles(), QStringList());
      outcomes[QString::fromLatin1(run.report().simplified().left(40))] += 1;
    }
    qInfo("%d tries, the X server killed 0 to %.1f ms after the start:", Tries, (Tries - 1) * 2.5);
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
      qInfo("  %2d x %s", it.value(), qPrintable(it.key()));
  }

  // Allocations that fail from some call on (a preload of the test's own,
  // allocation_failure_preload.cpp), at ten points spread evenly over the
  // calls of a clean run, which is counted first: wherever that starts, the
  // program ends in bounded time with one whole report in Error.txt, or
  // with none where its report could only be shown (a box, or standard
  // error); with exit code 1, or 0 once its window was up and the test's
  // close ended it; and leaves nothing behind.
  void endsWhenAllocationsFail() {
    constexpr int Points = 10;
    const auto prepare = [this](CrashRun& run, QTemporaryDir& temporary) {
      prepareAllocationFailure(run, temporary);
    };
    unsigned long calls = 0;
    {
      CrashRun run(LimitsProgram, Tool);
      QTemporaryDir temporary;
      prepare(run, temporary);
      run.environment.insert("PBROJ_TEST_ALLOCATION_COUNT", temporary.filePath("count"));
      QVERIFY2(run.run({}, 45000), qPrintable(describe(run)));
      QVERIFY2(run.process().exitCode() == 0 && run.out().contains("SHOWN"),
               qPrintable(describe(run)));
      QFile count(temporary.filePath("count"));
      QVERIFY2(count.open(QIODevice::ReadOnly), "the clean run's calls were not counted");
      calls = count.readAll().toULong();
      count.remove();
    }
    QVERIFY2(calls > 100 * Points, qPrintable(QStringLiteral("only %1 calls").arg(calls)));
    QMap<QString, int> outcomes;
    for (int point = 1; point <= Points; ++point) {
      const unsigned long from = calls * static_cast<unsigned long>(point) / (Points + 1);
      CrashRun run(LimitsProgram, Tool);
      QTemporaryDir temporary;
      prepare(run, temporary);
      run.environment.insert("PBROJ_TEST_ALLOCATION_FAILS_FROM", QString::number(from));
      const QString at = QStringLiteral("failing from call %1 of %2: ").arg(from).arg(calls);
      QVERIFY2(run.run({}, 45000), qPrintable(at + "did not end within 45 s: " + describe(run)));
      const bool shown = run.out().contains("SHOWN");
      const int code = run.process().exitCode();
      QVERIFY2(
          run.process().exitStatus() == QProcess::NormalExit && (code == 1 || (code == 0 && shown)),
          qPrintable(at + describe(run)));
      const QByteArray report = run.report();
      if (report == "<none>") {
        QVERIFY2(code == 0 || !run.boxes().isEmpty() || !run.err().trimmed().isEmpty(),
                 qPrintable(at + "a failure that went nowhere: " + describe(run)));
      } else {
        QVERIFY2(isWholeReport(report, Kind::Any), qPrintable(at + describe(run)));
      }
      QVERIFY2(run.leftBehind().isEmpty(), qPrintable(at + "a process was left behind"));
      QCOMPARE(run.strayFiles(), QStringList());
      QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
      const QString outcome =
          QStringLiteral("exit %1, %2, %3")
              .arg(code)
              .arg(report == "<none>" ? QStringLiteral("no Error.txt")
                                      : QString::fromLatin1(report.simplified().left(48)))
              .arg(run.boxes().isEmpty() ? QStringLiteral("no box")
                                         : QStringLiteral("%1 boxes").arg(run.boxes().size()));
      qInfo("call %lu: %s", from, qPrintable(outcome));
      outcomes[outcome] += 1;
    }
    qInfo("%d points tried, failing from calls %lu to %lu of a clean run's %lu:", Points,
          calls / (Points + 1), calls * Points / (Points + 1), calls);
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
      qInfo("  %2d x %s", it.value(), qPrintable(it.key()));
  }

  // One allocation that fails, once, at a point found at run time (the
  // preload's): each allocation of the window icon's making in turn (Qt's,
  // from its pixels to the window's icon), and the first operator new
  // of each QObject::connect() of the program's own code in turn. Counted in
  // a clean run first. A failed operator new is exhausted memory: exit code
  // 1, its whole report in Error.txt and its boxes. An allocation that Qt
  // checks itself may go without a report (the window shown
  // without its icon, exit 0, nothing written), or end with one whole
  // report and its box. Either way the end comes in bounded time and nothing
  // is left behind.
  void endsWhenOneAllocationFails_data() {
    QTest::addColumn<QString>("point");
    QTest::newRow("each allocation of the window icon's making") << "ICON";
    QTest::newRow("the first operator new in each connect of the program's") << "CONNECT";
  }

  void endsWhenOneAllocationFails() {
    QFETCH(QString, point);
    QList<unsigned long> counted;  // ICON: start, calls, mask of operator new; CONNECT: connects
    {
      CrashRun run(LimitsProgram, Tool);
      QTemporaryDir temporary;
      prepareAllocationFailure(run, temporary);
      const QString countFile = temporary.filePath("count");
      run.environment.insert("PBROJ_TEST_ALLOCATION_" + point + "_COUNT", countFile);
      QVERIFY2(run.run({}, 45000), qPrintable(describe(run)));
      QVERIFY2(run.process().exitCode() == 0 && run.out().contains("SHOWN"),
               qPrintable(describe(run)));
      QFile count(countFile);
      QVERIFY2(count.open(QIODevice::ReadOnly), "the clean run's points were not counted");
      for (const QByteArray& number : count.readAll().split(' ')) counted << number.toULong();
      count.remove();
    }
    const unsigned long points = counted.value(point == "ICON" ? 1 : 0);
    QVERIFY2(points > 0 && points <= 64, qPrintable(QStringLiteral("%1 points").arg(points)));
    QMap<QString, int> outcomes;
    for (unsigned long at = 1; at <= points; ++at) {
      const bool byNew = point == "CONNECT" || (counted.value(2) >> (at - 1) & 1) != 0;
      CrashRun run(LimitsProgram, Tool);
      QTemporaryDir temporary;
      prepareAllocationFailure(run, temporary);
      run.environment.insert("PBROJ_TEST_ALLOCATION_FAILS_IN_" + point, QString::number(at));
      const QString where = QStringLiteral("%1 %2 of %3 (%4): ")
                                .arg(point.toLower())
                                .arg(at)
                                .arg(points)
                                .arg(byNew ? "operator new" : "malloc");
      QVERIFY2(run.run({}, 45000), qPrintable(where + "did not end within 45 s: " + describe(run)));
      QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
      const int code = run.process().exitCode();
      const QByteArray report = run.report();
      const QList<ShownBox> boxes = run.boxes();
      const bool wentWithout =
          code == 0 && run.out().contains("SHOWN") && report == "<none>" && boxes.isEmpty();
      const bool reported = code == 1 && isWholeReport(report, Kind::Any) && !boxes.isEmpty();
      if (byNew)
        QVERIFY2(reported && report.contains("Error no recuperable 12"),
                 qPrintable(where + describe(run)));
      else
        QVERIFY2(wentWithout || reported, qPrintable(where + describe(run)));
      QVERIFY2(run.leftBehind().isEmpty(), qPrintable(where + "a process was left behind"));
      QCOMPARE(run.strayFiles(), QStringList());
      QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
      const QString outcome = wentWithout
                                  ? QStringLiteral("exit 0, window shown, nothing written")
                                  : QStringLiteral("exit %1, %2, %3 boxes")
                                        .arg(code)
                                        .arg(QString::fromLatin1(report.simplified().left(64)))
                                        .arg(boxes.size());
      qInfo("%s%s", qPrintable(where), qPrintable(outcome));
      const QString kind =
          !report.contains("Error no recuperable 12")
              ? outcome
              : QStringLiteral("exit %1, exhausted memory, %2 boxes").arg(code).arg(boxes.size());
      outcomes[(byNew ? "operator new: " : "malloc: ") + kind] += 1;
    }
    if (point == "ICON")
      qInfo("the icon's making: %lu allocations from call %lu of start-up", points,
            counted.value(0));
    else
      qInfo("%lu connects of the program's own code", points);
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
      qInfo("  %2d x %s", it.value(), qPrintable(it.key()));
  }

  // A close request, then the X server frozen: the shutdown, which talks
  // to the X server, ends the run in bounded time, with exit code 0.
  void endsTheShutdownWhenTheXServerFreezes() {
    XServer server;
    QVERIFY(!server.display().isEmpty());
    CrashRun run(LimitsProgram, Tool);
    runOnDisplay(run, server.display());
    run.environment.insert("PBROJ_TEST_SEAM", "shown");
    run.environment.insert("PBROJ_TEST_CLOSE_AFTER", "300");
    run.start({});
    QVERIFY2(run.waitForOutput("SHOWN"), qPrintable(describe(run)));
    QVERIFY(kill(server.pid(), SIGSTOP) == 0);
    QElapsedTimer timer;
    timer.start();
    const bool ended = run.waitForEnd(20000);
    kill(server.pid(), SIGCONT);
    QVERIFY2(ended, qPrintable(describe(run)));
    qInfo("ended %lld ms after the X server froze", timer.elapsed());
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(run.report(), QByteArray("<none>"));
    QVERIFY2(run.leftBehind().isEmpty(), "a process was left behind");
  }

  // A screen reader's registry stopped on the accessibility bus of a
  // session bus of the test's own: the main window must appear as a plain
  // Qt program's does (within a few seconds, far less than the start-up
  // watchdog's wait).
  void showsTheWindowUnderAStalledRegistry() {
    QProcess session;
    session.start(QStringLiteral("dbus-daemon"),
                  {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    QVERIFY2(session.waitForReadyRead(10000), "dbus-daemon did not start");
    const QString address = QString::fromLatin1(session.readLine().trimmed());
    QTemporaryDir home;  // where the launcher keeps its bus's socket
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    environment.insert("DISPLAY", m_server.display());
    QProcess launcher;
    launcher.setProcessEnvironment(environment);
    launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {"--launch-immediately"});
    QVERIFY2(launcher.waitForStarted(10000), "at-spi-bus-launcher did not start");
    const auto send = [&](const QString& bus, const QStringList& arguments) {
      QProcess call;
      call.start(QStringLiteral("dbus-send"),
                 QStringList{"--bus=" + bus, "--print-reply", "--reply-timeout=2000"} + arguments);
      call.waitForFinished(5000);
      return call.exitCode() == 0 ? call.readAllStandardOutput() : QByteArray();
    };
    QByteArray a11yAddress;
    for (QDeadlineTimer deadline(10000); a11yAddress.isEmpty() && !deadline.hasExpired();) {
      const QByteArray reply =
          send(address, {"--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
      const qsizetype quote = reply.indexOf('"');
      if (quote >= 0) a11yAddress = reply.mid(quote + 1, reply.lastIndexOf('"') - quote - 1);
      if (a11yAddress.isEmpty()) QThread::msleep(50);
    }
    QVERIFY2(!a11yAddress.isEmpty(), "no accessibility bus");
    QVERIFY(!send(address,
                  {"--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                   "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"})
                 .isNull());
    // The registry starts on the first call for it; then it is stopped.
    send(QString::fromLatin1(a11yAddress),
         {"--dest=org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
          "org.freedesktop.DBus.Peer.Ping"});
    // Activated by the accessibility bus, the registry is no child of the
    // launcher's: the bus names its process.
    const QByteArray owner =
        send(QString::fromLatin1(a11yAddress),
             {"--dest=org.freedesktop.DBus", "/", "org.freedesktop.DBus.GetConnectionUnixProcessID",
              "string:org.a11y.atspi.Registry"});
    const pid_t registry = pid_t(owner.mid(owner.lastIndexOf(' ') + 1).trimmed().toInt());
    QVERIFY2(registry > 0, "the registry did not start");
    const QList<pid_t> stopped{registry};
    QList<pid_t> started = childrenOf(pid_t(launcher.processId()));  // its bus, to end it
    for (pid_t pid : stopped) kill(pid, SIGSTOP);

    CrashRun run(LimitsProgram, Tool);
    runOnDisplay(run, m_server.display());
    run.environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    run.environment.insert("PBROJ_TEST_SEAM", "shown");
    QElapsedTimer shownAfter;
    shownAfter.start();
    run.start({});
    const bool ended = run.waitForEnd(90000);
    if (!ended) run.process().kill();
    const bool shown = run.out().contains("SHOWN") && shownAfter.elapsed() < 5000;
    qInfo("ended after %lld ms: %s", shownAfter.elapsed(), qPrintable(describe(run)));

    for (pid_t pid : stopped) kill(pid, SIGCONT);
    for (pid_t pid : stopped + started) kill(pid, SIGKILL);
    launcher.kill();
    launcher.waitForFinished();
    for (pid_t pid : stopped + started) waitUntilEnded(pid);
    session.kill();
    session.waitForFinished();
    QVERIFY2(ended, "the program did not end");
    QVERIFY2(run.leftBehind().isEmpty(), "a process was left behind");
    QVERIFY2(shown, "the main window did not appear within 5 seconds");
  }

 private:
  // The program on the test's X server under the allocation-failure preload.
  void prepareAllocationFailure(CrashRun& run, const QTemporaryDir& temporary) {
    runOnDisplay(run, m_server.display());
    run.environment.insert("PBROJ_TEST_SEAM", "shown");
    run.environment.insert("TMPDIR", temporary.path());
    run.environment.insert("LD_PRELOAD", AllocationFailure);
    run.environment.insert("PBROJ_TEST_ALLOCATION_PROGRAM", run.path("program"));
  }

  XServer m_server;
};

QTEST_GUILESS_MAIN(TestFailureFaults)
#include "tst_failure_faults.moc"

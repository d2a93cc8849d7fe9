// The crash path beyond the processor faults: abnormal ends (abort(),
// std::terminate, Qt's fatal messages) reported with their call lines, the
// crash-report tool and the crashed program ending on a signal while the
// boxes wait, a report of an executable whose file was replaced or deleted,
// a crash with no reporter to hand it to, a crash on another thread's
// overflowed stack, two threads crashing at
// once, and the throw stack kept across an exception caught while the first
// one unwinds. Each run is a test build of the program in a process of its
// own, in a fresh directory beside a crash-report tool.

#include <signal.h>

#include <QtTest>

#include "crash_run.h"

namespace {

const QString Child = QStringLiteral(FAILURE_CHILD);
const QString Tool = QStringLiteral(FAILURE_CRASH_REPORT);
const QByteArray AbnormalEnd = "Abnormalan zavrsetak programa.";
const QByteArray ProtectionFault = "General Protection Fault.";

// The marked line of the child's scenarios, in either of its two sources.
int at(const QString& marker) {
  const int line = markedLine(QStringLiteral(FAILURE_CHILD_SOURCE), marker);
  return line > 0 ? line : markedLine(QStringLiteral(SCENARIOS_SOURCE), marker);
}

QByteArray onScreen(QByteArray text) { return text.replace("\r\n", "\n"); }

// The three boxes of a crash report: its first line, then its call lines
// twice, the second time in the protection-fault box.
void verifyCrashBoxes(const CrashRun& run, const QByteArray& firstLine, const QByteArray& lines) {
  const QList<ShownBox> boxes = run.boxes();
  QCOMPARE(boxes.size(), 3);
  QCOMPARE(boxes[0].name, QStringLiteral("errorBox"));
  QCOMPARE(boxes[0].text, firstLine);
  QCOMPARE(boxes[1].name, QStringLiteral("errorBox"));
  QCOMPARE(boxes[1].text, onScreen(lines));
  QCOMPARE(boxes[2].name, QStringLiteral("protectionFaultBox"));
  QCOMPARE(boxes[2].title, QByteArray("Error de Protecci\xf3n General"));
  QCOMPARE(boxes[2].text, onScreen(lines));
}

}  // namespace

class TestCrashPath : public QObject {
  Q_OBJECT

 private slots:
  void reportsAnAbnormalEnd_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("procedures");  // innermost first, before MAIN
    QTest::addColumn<QString>("fatalWarnings");
    QTest::newRow("abort()") << "abort" << QStringList{"abortNow"} << "";
    // std::terminate runs while the exception is still on its way: the
    // procedure that threw is on the stack too.
    QTest::newRow("std::terminate")
        << "terminate" << QStringList{"failStdException", "escapeNoexcept"} << "";
    QTest::newRow("qFatal after start-up") << "qfatal" << QStringList{"failQFatal"} << "";
    QTest::newRow("QT_FATAL_WARNINGS=1") << "warning" << QStringList{"warn"} << "1";
  }
  void reportsAnAbnormalEnd() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, procedures);
    QFETCH(QString, fatalWarnings);
    CrashRun run(Child, Tool);
    if (!fatalWarnings.isEmpty()) run.environment.insert("QT_FATAL_WARNINGS", fatalWarnings);
    run.run({scenario});
    QList<QPair<QByteArray, int>> calls;
    for (const QString& procedure : procedures) calls.append({procedure.toLatin1(), at(procedure)});
    calls.append({"MAIN", at("MAIN")});
    const QByteArray lines = crashCallLines(calls);
    QCOMPARE(run.report(), AbnormalEnd + "\r\n" + lines);
    verifyCrashBoxes(run, AbnormalEnd, lines);
    QVERIFY(!run.out().contains("SHUTDOWN"));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 128 + SIGABRT);
  }

  void reportsAnAbortInTheRealProgramsHandler() {
    CrashRun run(QStringLiteral(FAILURE_PBROJ), Tool);
    run.environment.insert("PBROJ_TEST_FAIL", "abort");
    run.run({});
    const QByteArray report = run.report();
    const QByteArray head =
        AbnormalEnd + "\r\n" +
        crashCallLines({{"abortInHandler", markedLine(QStringLiteral(SEAM_SOURCE),
                                                      QStringLiteral("abortInHandler"))}});
    const QByteArray tail = crashCallLines(
        {{"MAIN", markedLine(QStringLiteral(MAIN_PROCEDURE_SOURCE), "APPLICATION->Run()", false)}});
    QVERIFY2(report.startsWith(head), report);
    QVERIFY2(report.endsWith(tail), report);
    QVERIFY2(report.contains("\r\n- Llamado desde TApplication::notify("), report);
    verifyCrashBoxes(run, AbnormalEnd, report.mid(AbnormalEnd.size() + 2));
    QCOMPARE(run.process().exitCode(), 128 + SIGABRT);
  }

  void namesTheProceduresOfAChangedExecutable_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("deleted") << QStringList{"deleted-segv"};
    QTest::newRow("replaced") << QStringList{"replaced-segv", Tool};
  }
  void namesTheProceduresOfAChangedExecutable() {
    QFETCH(QStringList, arguments);
    CrashRun run(Child, Tool);
    run.run(arguments);
    QVERIFY2(run.out().contains("CHANGED "), run.out());
    const QByteArray lines =
        crashCallLines({{"crashNullWrite", at("crashNullWrite")}, {"MAIN", at("MAIN")}});
    QCOMPARE(run.report(), ProtectionFault + "\r\n" + lines);
    verifyCrashBoxes(run, ProtectionFault, lines);
    QCOMPARE(run.process().exitCode(), 128 + SIGSEGV);
  }

  // Where the reporter cannot be started (its file missing here: its
  // process finds nothing to run), the crashed process runs the tool
  // itself, and the report and its boxes are the same.
  void reportsACrashWithoutItsReporter() {
    CrashRun run(Child, Tool);
    QVERIFY(QFile::remove(run.path(QStringLiteral("pbroj-reporter"))));
    run.run({QStringLiteral("segv")});
    const QByteArray lines =
        crashCallLines({{"crashNullWrite", at("crashNullWrite")}, {"MAIN", at("MAIN")}});
    QCOMPARE(run.report(), ProtectionFault + "\r\n" + lines);
    verifyCrashBoxes(run, ProtectionFault, lines);
    QCOMPARE(run.process().exitCode(), 128 + SIGSEGV);
    QVERIFY(run.leftBehind().isEmpty());
  }

  // While the tool shows its first box, SIGTERM ends the tool or the crashed
  // program; either way nothing is left behind, and the report, written
  // before the first box, is whole.
  void endsOnATerminationSignalDuringTheBoxes_data() {
    QTest::addColumn<bool>("toTool");
    QTest::newRow("the crash-report tool ended") << true;
    QTest::newRow("the crashed program ended") << false;
  }
  void endsOnATerminationSignalDuringTheBoxes() {
    QFETCH(bool, toTool);
    CrashRun run(Child, Tool);
    run.environment.insert("PBROJ_TEST_KEEP_BOXES", "1");
    run.start({"segv"});
    QVERIFY2(run.waitForOutput("BOX name=errorBox"), run.out() + run.err());
    // The program's one child is its reporter, which runs the tool.
    const QList<pid_t> reporters = childrenOf(run.pid());
    QCOMPARE(reporters.size(), 1);
    const QList<pid_t> tools = childrenOf(reporters[0]);
    QCOMPARE(tools.size(), 1);
    QVERIFY(kill(toTool ? tools[0] : run.pid(), SIGTERM) == 0);
    QVERIFY2(run.waitForEnd(), "the crashed program did not end");
    QVERIFY2(waitUntilEnded(tools[0]), "the crash-report tool did not end");
    QVERIFY2(waitUntilEnded(reporters[0]), "the reporter did not end");
    if (toTool) {
      // The program ends as after a crash, with the report's first line on
      // standard error since the tool could not finish it.
      QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
      QCOMPARE(run.process().exitCode(), 128 + SIGSEGV);
      QVERIFY2(run.err().endsWith(ProtectionFault + "\r\n"), run.err());
    } else {
      QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
      QCOMPARE(run.process().exitCode(), SIGTERM);
    }
    QCOMPARE(run.report(),
             ProtectionFault + "\r\n" +
                 crashCallLines({{"crashNullWrite", at("crashNullWrite")}, {"MAIN", at("MAIN")}}));
  }

  void reportsAnOverflowOnAnotherThreadsStack() {
    CrashRun run(Child, Tool);
    run.run({"thread-stack"});
    const QByteArray report = run.report();
    const QByteArray line = crashCallLines({{"recurse", at("recurse")}});
    QVERIFY2(report.startsWith(ProtectionFault + "\r\n- Llamado desde recurse("), report.left(200));
    QVERIFY2(report.endsWith(line.repeated(10)), report.right(500));
    QCOMPARE(run.boxes().size(), 3);
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 128 + SIGSEGV);
  }

  void reportsOneOfTwoSimultaneousCrashes() {
    CrashRun run(Child, Tool);
    run.run({"two-threads"});
    const QByteArray report = run.report();
    QVERIFY2(report.startsWith(ProtectionFault + "\r\n- Llamado desde crashNullWrite("), report);
    QCOMPARE(report.count(ProtectionFault), 1);
    QCOMPARE(run.boxes().size(), 3);
    QCOMPARE(run.process().exitCode(), 128 + SIGSEGV);
  }

  void keepsTheStackOfTheThrowThatUnwinds() {
    CrashRun run(Child, Tool);
    run.run({"unwinding"});
    const QByteArray expected =
        "Error BASE/???  Excepcion no controlada: std::runtime_error: outer\r\n"
        "\r\n- Llamado desde throwPastACatchingDestructor(" +
        QByteArray::number(at("throwPastACatchingDestructor")) +
        ")  "
        "\r\n- Llamado desde MAIN(" +
        QByteArray::number(at("MAIN")) + ")  ";
    QCOMPARE(run.report(), expected);
    QCOMPARE(run.process().exitCode(), 1);
  }
};

QTEST_GUILESS_MAIN(TestCrashPath)
#include "tst_crash_path.moc"

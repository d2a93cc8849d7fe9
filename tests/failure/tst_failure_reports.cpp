// Every path of a failure report, each in a child process of its own: the
// child (failure_child) fails on purpose with the program's error handler
// installed, in a fresh directory that holds it and the crash-report tool,
// so that its Error.txt is its own. Its exit code, output, report file and
// the boxes it showed (reported by the box inspector) are checked to the
// byte; the expected line numbers are read from the child's marked source.

#include <grp.h>
#include <unistd.h>

#include <QMessageBox>
#include <QtTest>
#include <csignal>
#include <functional>

#include "crash_run.h"

namespace {

const QString ChildProgram = QStringLiteral(FAILURE_CHILD);

struct Run {
  int exitCode = -1;
  bool crashedBySignal = false;
  QByteArray out;
  QByteArray err;
  QList<ShownBox> boxes;
};

enum class Screen { Offscreen, None };

int at(const QString& marker) { return markedLine(QStringLiteral(FAILURE_CHILD_SOURCE), marker); }

// "- Llamado desde" lines as the default handler's report ends with them.
QByteArray calledFrom(const QList<QPair<QByteArray, int>>& calls) {
  QByteArray text;
  for (const auto& [procedure, line] : calls)
    text += "\r\n- Llamado desde " + procedure + "(" + QByteArray::number(line) + ")  ";
  return text;
}

// The call lines of a crash report.
QByteArray crashLines(const QList<QPair<QByteArray, int>>& calls) {
  QByteArray text;
  for (const auto& [procedure, line] : calls)
    text += "- Llamado desde " + procedure + "(" + QByteArray::number(line) + ")\r\n";
  return text;
}

// What a box shows of a report text: its line breaks as line feeds.
QByteArray onScreen(QByteArray text) { return text.replace("\r\n", "\n"); }

// The shared runner of the failure tests: a fresh directory holding copies
// of the child and a crash-report tool.
class Sandbox : public CrashRun {
 public:
  explicit Sandbox(const QString& tool = QStringLiteral(FAILURE_CRASH_REPORT),
                   const QString& child = ChildProgram)
      : CrashRun(child, tool) {}
  // Writes a report as an earlier run would have left it; false when that fails.
  bool setReport(const QByteArray& content) const {
    QFile file(path("Error.txt"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
  }
};

Run runChild(Sandbox& sandbox, const QStringList& arguments, Screen display = Screen::Offscreen,
             std::function<void()> asUser = {}) {
  if (display == Screen::None) {
    sandbox.environment.insert("QT_QPA_PLATFORM", "");
    sandbox.environment.insert("DISPLAY", ":4095");  // no server there
  }
  sandbox.modifier = asUser;
  sandbox.run(arguments);
  Run run;
  run.crashedBySignal = sandbox.process().exitStatus() == QProcess::CrashExit;
  run.exitCode = sandbox.process().exitCode();
  run.out = sandbox.out();
  run.err = sandbox.err();
  run.boxes = sandbox.boxes();
  return run;
}

// The box of a report of the default handler.
void verifyErrorBox(const ShownBox& box, const QByteArray& text) {
  QCOMPARE(box.name, QStringLiteral("errorBox"));
  QCOMPARE(box.title, QByteArray("Error"));
  QCOMPARE(box.icon, int(QMessageBox::Critical));
  QCOMPARE(box.buttons, int(QMessageBox::Ok));
  QVERIFY(box.onTop);
  QVERIFY(!box.hasParent);
  QCOMPARE(box.text, onScreen(text));
}

QByteArray gui6001Report() {
  return "Error GUI/6001  Error de argumento: TStringGrid.Row\r\n" +
         calledFrom({{"raiseGuiError",
                      markedLine(QStringLiteral(GUI_ERROR_SOURCE), "throw GuiError(", false)},
                     {"failGui6001", at("failGui6001")},
                     {"MAIN", at("MAIN")}});
}

}  // namespace

class TestFailureReports : public QObject {
  Q_OBJECT

 private slots:
  void reportsAKnownRecord_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("everything, file name wins")
        << QStringList{"BASE", "2004", "2", "Error de apertura", "Error.txt", "FOPEN", "5"}
        << QByteArray("Error BASE/2004  Error de apertura: Error.txt (DOS Error 5) \r\n");
    QTest::newRow("warning") << QStringList{"GUI", "6003", "1", "Invalid property value",
                                            "",    "",     "0"}
                             << QByteArray("Warning GUI/6003  Invalid property value\r\n");
    QTest::newRow("no subsystem") << QStringList{"", "7", "2", "Fallo", "", "", "0"}
                                  << QByteArray(
                                         "Error ??"
                                         "?/7  Fallo\r\n");
    QTest::newRow("no subsystem code") << QStringList{"GUI", "-", "2", "Fallo", "", "", "0"}
                                       << QByteArray("Error GUI/???  Fallo\r\n");
    QTest::newRow("no description, operation")
        << QStringList{"GUI", "6009", "2", "", "", "TStringGrid.Cells", "0"}
        << QByteArray("Error GUI/6009: TStringGrid.Cells\r\n");
    QTest::newRow("OS error only") << QStringList{"BASE", "1", "2", "", "", "", "13"}
                                   << QByteArray("Error BASE/1 (DOS Error 13) \r\n");
  }
  void reportsAKnownRecord() {
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, firstLine);
    Sandbox sandbox;
    const Run run = runChild(sandbox, QStringList{"record"} + fields);
    const QByteArray expected =
        firstLine + calledFrom({{"throwRecord", at("throwRecord")}, {"MAIN", at("MAIN")}});
    QCOMPARE(sandbox.report(), expected);
    QCOMPARE(run.boxes.size(), 1);
    verifyErrorBox(run.boxes[0], expected);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.endsWith("SHUTDOWN\n"), run.out);  // after the ordinary shutdown
  }

  // One failure of a kind each, reported by the default handler: a failure
  // of the GUI layer, an uncaught C++ exception, and a failure inside a
  // key handler and a header click's handler over the main window, whose
  // event loop then ends with code 1.
  void reportsAFailureOfTheHandler_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("windows");  // beside the box
    QTest::newRow("GUI argument failure") << "gui6001" << gui6001Report() << QStringList();
    QTest::newRow("uncaught C++ exception")
        << "exception"
        << "Error BASE/???  Excepcion no controlada: std::out_of_range: row 0\r\n" +
               calledFrom({{"failStdException", at("failStdException")}, {"MAIN", at("MAIN")}})
        << QStringList();
    QTest::newRow("key handler over the main window")
        << "key"
        << "Error BASE/???  Excepcion no controlada: std::runtime_error: key handler\r\n" +
               calledFrom({{"eMestoOnKeyDown", at("eMestoOnKeyDown")},
                           {"KeyEdit::keyPressEvent", at("keyPressEvent")},
                           {"ChildApplication::notify", at("notify")},
                           {"runMainWindow", at("runMainWindow")},
                           {"failInKeyHandler", at("failInKeyHandler")},
                           {"MAIN", at("MAIN")}})
        << QStringList{"mainWindow"};
    QTest::newRow("header click over the main window")
        << "header"
        << "Error GUI/6002  Error de rango: column 2\r\n" +
               calledFrom({{"raiseGuiError",
                            markedLine(QStringLiteral(GUI_ERROR_SOURCE), "throw GuiError(", false)},
                           {"sgSpisakOnHeaderClick", at("sgSpisakOnHeaderClick")},
                           {"ChildApplication::notify", at("notify")},
                           {"runMainWindow", at("runMainWindow")},
                           {"failInHeaderClick", at("failInHeaderClick")},
                           {"MAIN", at("MAIN")}})
        << QStringList{"mainWindow"};
  }
  void reportsAFailureOfTheHandler() {
    QFETCH(QString, scenario);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, windows);
    Sandbox sandbox;
    const Run run = runChild(sandbox, {scenario});
    QCOMPARE(sandbox.report(), expected);
    QCOMPARE(run.boxes.size(), 1);
    verifyErrorBox(run.boxes[0], expected);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.boxes[0].windows, windows);
    // A failure over the main window ends its event loop with code 1.
    if (!windows.isEmpty()) QVERIFY2(run.out.contains("EXEC 1\n"), run.out);
    QCOMPARE(run.exitCode, 1);
  }

  void reportsAFailureInTheRealProgramsHandlers_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QByteArray>("what");
    QTest::newRow("key in eMesto") << "key" << QByteArray("key");
    QTest::newRow("click on a header section") << "header" << QByteArray("header click");
  }
  void reportsAFailureInTheRealProgramsHandlers() {
    QFETCH(QString, handler);
    QFETCH(QByteArray, what);
    Sandbox sandbox(QStringLiteral(FAILURE_CRASH_REPORT), QStringLiteral(FAILURE_PBROJ));
    sandbox.environment.insert("PBROJ_TEST_FAIL", handler);
    const Run run = runChild(sandbox, {});
    const QByteArray report = sandbox.report();
    const QByteArray head =
        "Error BASE/??"
        "?  Excepcion no controlada: std::runtime_error: " +
        what + "\r\n" +
        calledFrom({{"failInHandler", markedLine(QStringLiteral(SEAM_SOURCE), "failInHandler")}});
    const QByteArray tail = calledFrom(
        {{"MAIN", markedLine(QStringLiteral(MAIN_PROCEDURE_SOURCE), "APPLICATION->Run()", false)}});
    QVERIFY2(report.startsWith(head), report);
    QVERIFY2(report.endsWith(tail), report);
    // Through the event dispatch of the application object, from its loop.
    QVERIFY2(report.contains("\r\n- Llamado desde TApplication::notify("), report);
    QVERIFY2(report.contains("\r\n- Llamado desde TApplication::Run("), report);
    QCOMPARE(run.boxes.size(), 1);
    verifyErrorBox(run.boxes[0], report);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.boxes[0].windows.size(), 1);  // the main window, whatever its name
    QCOMPARE(run.exitCode, 1);
  }

  void reportsAFailureWhileBuildingUnderTheWaitMessage() {
    Sandbox sandbox;
    const Run run = runChild(sandbox, {"build"});
    const QByteArray expected =
        "Error BASE/???  Excepcion no controlada: std::length_error: directory\r\n" +
        calledFrom({{"DEFQEL", at("DEFQEL")},
                    {"failWhileBuilding", at("failWhileBuilding")},
                    {"MAIN", at("MAIN")}});
    QCOMPARE(sandbox.report(), expected);
    QCOMPARE(run.boxes.size(), 1);
    verifyErrorBox(run.boxes[0], expected);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.boxes[0].windows, QStringList{"waitMessage"});
    QVERIFY(!run.out.contains("SHOWN mainWindow"));
    QCOMPARE(run.exitCode, 1);
  }

  void writesToStandardErrorWithoutABox() {
    Sandbox sandbox;
    const Run run = runChild(sandbox, {"headless-gui6001"});
    QCOMPARE(run.err, gui6001Report());
    QCOMPARE(sandbox.report(), gui6001Report());
    QVERIFY(run.boxes.isEmpty());
    QCOMPARE(run.exitCode, 1);
  }

  void replacesTheReportOfAnEarlierRun() {
    Sandbox sandbox;
    QVERIFY(sandbox.setReport("Error GUI/6010  from an earlier run\r\n"));
    runChild(sandbox, {"gui6001"});
    QCOMPARE(sandbox.report(), gui6001Report());
  }

  void appendsLaterReportsOfTheSameRun() {
    Sandbox sandbox;
    const Run run = runChild(sandbox, {"twice"});
    const QByteArray first =
        "Error BASE/???  Excepcion no controlada: std::runtime_error: first\r\n" +
        calledFrom({{"failTwice", at("failTwice-first")}, {"MAIN", at("MAIN")}});
    const QByteArray second =
        "Error BASE/???  Excepcion no controlada: std::runtime_error: second\r\n" +
        calledFrom({{"failTwice", at("failTwice-second")}, {"MAIN", at("MAIN")}});
    QCOMPARE(sandbox.report(), first + second);
    QCOMPARE(run.boxes.size(), 2);
    verifyErrorBox(run.boxes[0], first);
    if (QTest::currentTestFailed()) return;
    verifyErrorBox(run.boxes[1], second);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.exitCode, 1);
  }

  void leavesTheReportAloneWithoutFailure() {
    Sandbox sandbox;
    const QByteArray earlier = "Error GUI/6010  from an earlier run\r\n";
    QVERIFY(sandbox.setReport(earlier));
    // Dated long ago, so that any write by the child would date it anew.
    const QDateTime modified(QDate(2000, 1, 1), QTime(12, 0), QTimeZone::utc());
    {
      QFile file(sandbox.path("Error.txt"));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const Run run = runChild(sandbox, {"none"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.boxes.isEmpty());
    QCOMPARE(sandbox.report(), earlier);
    QCOMPARE(QFileInfo(sandbox.path("Error.txt")).lastModified(), modified);
  }

  void showsTheReportWhenTheDirectoryIsReadOnly() {
    Sandbox sandbox;
    // Root ignores permission bits: the child then runs as nobody.
    std::function<void()> unprivileged;
    if (geteuid() == 0) {
      unprivileged = [] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
      };
    }
    QFile::setPermissions(sandbox.path("."), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const Run run = runChild(sandbox, {"gui6001"}, Screen::Offscreen, unprivileged);
    QFile::setPermissions(sandbox.path("."),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(run.exitCode != 99, "could not become an unprivileged user");
    QVERIFY(!QFileInfo::exists(sandbox.path("Error.txt")));
    QCOMPARE(run.boxes.size(), 1);
    verifyErrorBox(run.boxes[0], gui6001Report());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.exitCode, 1);
  }

  void leavesASymbolicLinkAlone() {
    Sandbox sandbox;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("target.txt");
    {
      QFile file(target);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("keep");
    }
    QVERIFY(QFile::link(target, sandbox.path("Error.txt")));
    const Run run = runChild(sandbox, {"gui6001"});
    QVERIFY(QFileInfo(sandbox.path("Error.txt")).isSymLink());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    QCOMPARE(run.boxes.size(), 1);
    verifyErrorBox(run.boxes[0], gui6001Report());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.exitCode, 1);
  }

  void reportsInitializationErrorsWithoutADisplay() {
    Sandbox sandbox;
    const Run run = runChild(sandbox, {"gui6001"}, Screen::None);
    const QByteArray expected = "\r\n\r\nInitialization errors\r\n";
    QCOMPARE(sandbox.report(), expected);
    QVERIFY2(run.err.endsWith(expected), run.err);
    QVERIFY(!run.out.contains("MAIN"));
    QVERIFY(!run.crashedBySignal);
    QCOMPARE(run.exitCode, 1);
  }

  void reportsExhaustedMemoryPieceByPiece_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("procedure");
    QTest::newRow("operator new fails") << "memory" << QByteArray("exhaustMemory");
    // malloc's ENOMEM is the thread's last error when abort() comes, while
    // the system would still give a mapping.
    QTest::newRow("abort() after malloc fails")
        << "give-up" << QByteArray("giveUpOnFailedAllocation");
  }
  void reportsExhaustedMemoryPieceByPiece() {
    QFETCH(QString, scenario);
    QFETCH(QByteArray, procedure);
    Sandbox sandbox;
    const Run run = runChild(sandbox, {scenario});
    const QList<QByteArray> pieces = {"\r\n",
                                      procedure,
                                      " (",
                                      QByteArray::number(at(procedure)),
                                      ")",
                                      "  ",
                                      "Error no recuperable",
                                      " ",
                                      "12",
                                      ": ",
                                      "Memoria agotada",
                                      "\r\n"};
    QCOMPARE(sandbox.report(), pieces.join());
    QList<QByteArray> shown;
    for (const ShownBox& box : run.boxes) {
      verifyErrorBox(box, box.text);
      if (QTest::currentTestFailed()) return;
      shown << box.text;
    }
    QCOMPARE(shown, pieces.mid(1, pieces.size() - 2));
    QVERIFY2(!run.out.contains("SHUTDOWN"), run.out);  // ended at once
    QCOMPARE(run.exitCode, 1);
  }

  void reportsACrash_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<int>("signal");
    QTest::newRow("invalid memory access") << "segv"
                                           << "crashNullWrite" << SIGSEGV;
    QTest::newRow("arithmetic fault") << "fpe"
                                      << "crashDivide" << SIGFPE;
    QTest::newRow("illegal instruction") << "ill"
                                         << "crashIllegal" << SIGILL;
    QTest::newRow("bus error") << "bus"
                               << "crashBus" << SIGBUS;
  }
  void reportsACrash() {
    QFETCH(QString, scenario);
    QFETCH(QString, procedure);
    QFETCH(int, signal);
    Sandbox sandbox;
    const Run run = runChild(sandbox, {scenario});
    const QByteArray lines =
        crashLines({{procedure.toLatin1(), at(procedure)}, {"MAIN", at("MAIN")}});
    QCOMPARE(sandbox.report(), "General Protection Fault.\r\n" + lines);
    QCOMPARE(run.boxes.size(), 3);
    verifyErrorBox(run.boxes[0], "General Protection Fault.");
    if (QTest::currentTestFailed()) return;
    verifyErrorBox(run.boxes[1], lines);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(run.boxes[2].name, QStringLiteral("protectionFaultBox"));
    QCOMPARE(run.boxes[2].title, QByteArray("Error de Protecci\xf3n General"));
    QCOMPARE(run.boxes[2].icon, int(QMessageBox::NoIcon));
    QCOMPARE(run.boxes[2].buttons, int(QMessageBox::Ok));
    QCOMPARE(run.boxes[2].text, onScreen(lines));
    QVERIFY(!run.out.contains("SHUTDOWN"));
    QVERIFY(!run.crashedBySignal);
    QCOMPARE(run.exitCode, 128 + signal);
  }

  void reportsAStackOverflow() {
    Sandbox sandbox;
    const Run run = runChild(sandbox, {"stack"});
    const QByteArray report = sandbox.report();
    QVERIFY2(report.startsWith("General Protection Fault.\r\n"), report.left(100));
    const QByteArray line = crashLines({{"recurse", at("recurse")}});
    const QByteArray lines = report.mid(qsizetype(strlen("General Protection Fault.\r\n")));
    QVERIFY2(lines.size() >= 100 * line.size(), report.left(200));
    QVERIFY(lines.size() <= 8192);
    // The innermost frame faults wherever its frame is first touched; every
    // outer one is at the recursive call.
    QVERIFY2(lines.startsWith("- Llamado desde recurse("), lines.left(100));
    const QByteArray outer = lines.mid(lines.indexOf("\r\n") + 2);
    QCOMPARE(outer, line.repeated(outer.size() / line.size()));
    QCOMPARE(run.boxes.size(), 3);
    QCOMPARE(run.boxes[1].text, onScreen(lines));
    QCOMPARE(run.exitCode, 128 + SIGSEGV);
  }

  void reportsACrashOnStandardErrorWithoutADisplay() {
    Sandbox sandbox;
    const Run run = runChild(sandbox, {"headless-segv"}, Screen::None);
    const QByteArray lines =
        crashLines({{"crashNullWrite", at("crashNullWrite")}, {"MAIN", at("MAIN")}});
    QCOMPARE(sandbox.report(), "General Protection Fault.\r\n" + lines);
    QCOMPARE(run.err, "General Protection Fault." + lines + lines);
    QCOMPARE(run.exitCode, 128 + SIGSEGV);
  }
};

QTEST_GUILESS_MAIN(TestFailureReports)
#include "tst_failure_reports.moc"

// The report texts, built from plain data without a display: the default
// handler's report, the pieces of an unrecoverable failure, the call lines
// of a crash, the procedure names and the record handed to the crash tool.

#include <QtTest>
#include <string>
#include <vector>

#include "crash_record.h"
#include "gui_error.h"
#include "procedure_names.h"
#include "report_text.h"

Q_DECLARE_METATYPE(ErrorRecord)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<CallLine>)

namespace {

ErrorRecord record(std::string subSystem, std::optional<int> subCode, int severity,
                   std::string description, std::string fileName = {}, std::string operation = {},
                   int osCode = 0) {
  ErrorRecord r;
  r.subSystem = std::move(subSystem);
  r.subCode = subCode;
  r.severity = severity;
  r.description = std::move(description);
  r.fileName = std::move(fileName);
  r.operation = std::move(operation);
  r.osCode = osCode;
  return r;
}

}  // namespace

class TestReportText : public QObject {
  Q_OBJECT

 private slots:
  void buildsTheReport_data() {
    QTest::addColumn<ErrorRecord>("failure");
    QTest::addColumn<std::vector<CallLine>>("calls");
    QTest::addColumn<std::string>("expected");
    const std::vector<CallLine> none;
    QTest::newRow("GUI error") << record("GUI", 6001, 2, "Error de argumento") << none
                               << std::string("Error GUI/6001  Error de argumento\r\n");
    QTest::newRow("warning at severity 1")
        << record("BASE", 1003, 1, "Variable no existe") << none
        << std::string("Warning BASE/1003  Variable no existe\r\n");
    QTest::newRow("warning at severity 0")
        << record("BASE", 2, 0, "x") << none << std::string("Warning BASE/2  x\r\n");
    QTest::newRow("no subsystem") << record("", 7, 2, "x") << none
                                  << std::string(
                                         "Error ??"
                                         "?/7  x\r\n");
    QTest::newRow("no subsystem code")
        << record("GUI", std::nullopt, 2, "x") << none << std::string("Error GUI/???  x\r\n");
    QTest::newRow("subsystem code 0")
        << record("GUI", 0, 2, "x") << none << std::string("Error GUI/0  x\r\n");
    QTest::newRow("no description")
        << record("GUI", 6005, 2, "") << none << std::string("Error GUI/6005\r\n");
    QTest::newRow("file name wins over operation")
        << record("BASE", 2004, 2, "Error de apertura", "Error.txt", "FOPEN") << none
        << std::string("Error BASE/2004  Error de apertura: Error.txt\r\n");
    QTest::newRow("operation when no file name")
        << record("GUI", 6002, 2, "Error de rango", "", "TStringGrid.Row") << none
        << std::string("Error GUI/6002  Error de rango: TStringGrid.Row\r\n");
    QTest::newRow("operation without description")
        << record("GUI", 6003, 2, "", "", "Row") << none << std::string("Error GUI/6003: Row\r\n");
    QTest::newRow("OS error code")
        << record("BASE", 2004, 2, "Error de apertura", "Error.txt", "", 5) << none
        << std::string("Error BASE/2004  Error de apertura: Error.txt (DOS Error 5) \r\n");
    QTest::newRow("negative OS error code") << record("BASE", 1, 2, "x", "", "", -2) << none
                                            << std::string("Error BASE/1  x (DOS Error -2) \r\n");
    QTest::newRow("call lines, innermost first")
        << record("GUI", 6001, 2, "Error de argumento")
        << std::vector<CallLine>{{"TFQEL::eMestoOnKeyDown", 41}, {"MAIN", 12}}
        << std::string(
               "Error GUI/6001  Error de argumento\r\n"
               "\r\n- Llamado desde TFQEL::eMestoOnKeyDown(41)  "
               "\r\n- Llamado desde MAIN(12)  ");
    QTest::newRow("nothing at all") << record("", std::nullopt, 2, "") << none
                                    << std::string(
                                           "Error ??"
                                           "?/??"
                                           "?\r\n");
  }
  void buildsTheReport() {
    QFETCH(ErrorRecord, failure);
    QFETCH(std::vector<CallLine>, calls);
    QFETCH(std::string, expected);
    QCOMPARE(buildReportText(failure, calls), expected);
  }

  void splitsTheUnrecoverableReportIntoPieces() {
    const std::vector<std::string> expected = {
        "\r\n", "TFQEL::fQELOnCreate", " (",  "17", ")", "  ", "Error no recuperable", " ", "12",
        ": ",   "Memoria agotada",     "\r\n"};
    QCOMPARE(unrecoverableReportPieces({"TFQEL::fQELOnCreate", 17}, 12, "Memoria agotada"),
             expected);
  }

  void formatsCrashCallLines() {
    QCOMPARE(crashCallLines({{"crashNullWrite", 150}, {"MAIN", 9}}),
             std::string("- Llamado desde crashNullWrite(150)\r\n- Llamado desde MAIN(9)\r\n"));
    QCOMPARE(crashCallLines({}), std::string());
  }

  void boundsCrashCallLinesToTheBufferWithWholeLines() {
    const std::vector<CallLine> deep(1000, CallLine{"recurse", 123});
    const std::string line = "- Llamado desde recurse(123)\r\n";
    const std::string text = crashCallLines(deep);
    QVERIFY(text.size() <= CrashCallLinesCapacity);
    QCOMPARE(text.size(), CrashCallLinesCapacity / line.size() * line.size());
    QCOMPARE(text.substr(text.size() - line.size()), line);
    QCOMPARE(crashCallLines(deep, line.size() - 1), std::string());
  }

  void namesProcedures_data() {
    QTest::addColumn<QString>("demangled");
    QTest::addColumn<QString>("expected");
    QTest::newRow("method") << "TFQEL::eMestoOnKeyDown(TLabeledEdit*, int&)"
                            << "TFQEL::eMestoOnKeyDown";
    QTest::newRow("no parameters") << "MAIN()"
                                   << "MAIN";
    QTest::newRow("const method") << "TStringGrid::Row() const"
                                  << "TStringGrid::Row";
    QTest::newRow("function pointer parameter")
        << "ASORT(std::vector<int>&, bool (*)(int const&, int const&))"
        << "ASORT";
    QTest::newRow("anonymous namespace") << "(anonymous namespace)::scan(int)"
                                         << "(anonymous namespace)::scan";
    QTest::newRow("lambda") << "TFQEL::TFQEL(TApplication*)::{lambda(int)#1}::operator()(int) const"
                            << "TFQEL::TFQEL(TApplication*)::{lambda(int)#1}::operator()";
    QTest::newRow("compiler clone") << "recurse(int) [clone .constprop.0]"
                                    << "recurse";
    QTest::newRow("plain symbol") << "main"
                                  << "main";
  }
  void namesProcedures() {
    QFETCH(QString, demangled);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(procedureName(demangled.toStdString())), expected);
  }

  void knowsTheProgramsOwnSources_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("own");
    QTest::newRow("this file") << QStringLiteral(__FILE__) << true;
    // Where a distribution's build remaps the tree (-ffile-prefix-map).
    QTest::newRow("remapped tree") << "/usr/src/pbroj-1.0.0/gui/tform.cpp" << true;
    QTest::newRow("tree mapped to .") << "./failure/crash_handler.cpp" << true;
    QTest::newRow("relative to the tree") << "app/main.cpp" << true;
    QTest::newRow("a header of ours") << "/build/pbroj/directory/asort.h" << true;
    QTest::newRow("Qt's header") << "/usr/include/x86_64-linux-gnu/qt6/QtCore/qobject.h" << false;
    QTest::newRow("the C library's") << "../sysdeps/nptl/libc_start_call_main.h" << false;
    QTest::newRow("a name ending in ours") << "/usr/src/xgui/tform.cpp" << false;
    QTest::newRow("no name") << "" << false;
  }
  void knowsTheProgramsOwnSources() {
    QFETCH(QString, file);
    QFETCH(bool, own);
    QCOMPARE(isOwnSourceFile(file.toStdString()), own);
  }

  void passesCrashFramesToTheTool() {
    const CrashFrame frames[] = {{0x1a2b, true}, {0x0, false}, {0xffffffffffffffff, false}};
    char record[256];
    const std::size_t length = formatCrashRecord(frames, 3, record, sizeof record);
    QCOMPARE(std::string(record, length),
             std::string("pbroj-crash 1\n1a2b e\n0 r\nffffffffffffffff r\n"));
    QCOMPARE(parseCrashRecord(std::string_view(record, length)),
             std::vector<CrashFrame>(std::begin(frames), std::end(frames)));
    // Frames that do not fit are left out whole.
    const std::size_t shorter = formatCrashRecord(frames, 3, record, 24);
    QCOMPARE(std::string(record, shorter), std::string("pbroj-crash 1\n1a2b e\n"));
    QVERIFY(parseCrashRecord("1a2b e\n").empty());
  }

  void describesGuiFailures_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    QTest::newRow("6001") << 6001 << "Error de argumento";
    QTest::newRow("6002") << 6002 << "Error de rango";
    QTest::newRow("6010") << 6010 << "List index out of bounds";
    QTest::newRow("6021") << 6021 << "Out of system resources";
    QTest::newRow("below") << 6000 << "";
    QTest::newRow("above") << 6022 << "";
  }
  void describesGuiFailures() {
    QFETCH(int, code);
    QFETCH(QString, description);
    QCOMPARE(QString::fromStdString(guiErrorDescription(code)), description);
  }

  void raisesGuiFailuresAsErrors() {
    try {
      raiseGuiError(GuiRangeError, "TStringGrid.Row");
      QFAIL("raiseGuiError returned");
    } catch (const GuiError& error) {
      QCOMPARE(error.record().subSystem, std::string("GUI"));
      QCOMPARE(error.record().subCode, std::optional<int>(6002));
      QVERIFY(error.record().severity > SeverityWarning);
      QCOMPARE(error.record().genCode, int(GenRange));
      QCOMPARE(error.record().operation, std::string("TStringGrid.Row"));
      QCOMPARE(buildReportText(error.record(), {}),
               std::string("Error GUI/6002  Error de rango: TStringGrid.Row\r\n"));
    }
  }
};

QTEST_APPLESS_MAIN(TestReportText)
#include "tst_report_text.moc"

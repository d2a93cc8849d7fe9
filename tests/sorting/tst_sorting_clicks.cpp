// Orders of the whole directory after sequences of real clicks on the
// list's header, each sequence from the start in a process of its own, read
// back from the list as the user sees it. Every click puts up the wait
// message and takes it down, and the list always holds the same 1516 rows.

#include <QTest>

#include "application_policy.h"
#include "fresh_process.h"
#include "header_clicker.h"
#include "order_check.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tstringgrid.h"

namespace {

// Compared in full with the text recorded for each click, so a change to the message's wording or
// dots fails every data row.
const QString kSorting = QStringLiteral("Sortiranje. Molim sacekajte...");

// The 30 NOVI SAD rows after an ascending sort by place, rows 899 to 928.
const QStringList kNoviSad = {
    "21120", "21121", "21119", "21118", "21129", "21116", "21117", "21122", "21123", "21130",
    "21128", "21127", "21126", "21124", "21125", "21114", "21115", "21105", "21113", "21104",
    "21103", "21101", "21102", "21107", "21106", "21108", "21111", "21112", "21110", "21109"};

}  // namespace

// Where inFreshProcess() is false, no window is created and the test slot only hands its data row
// to runInFreshProcess(). The clicks and comparisons happen where it is true, on a window that
// initTestCase has just opened, so no sort from another data row carries over.
class TestSortingClicks : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void orderAfterClicks_data();
  void orderAfterClicks();

 private:
  TFQEL* m_window = nullptr;  // owned by the application; only in a child
  // The rows as listed before any click, kept as the reference for the contents after sorting.
  // Empty outside a child.
  QStringList m_startRows;
};

void TestSortingClicks::initTestCase() {
  if (!inFreshProcess()) return;
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  // The window has to be active before the rows are read and real mouse events are sent to it.
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  m_startRows = shownRows(m_window->sgSpisak);
  QCOMPARE(m_startRows.size(), 1516);
}

// Rows and columns in the cells count from 1. An empty order skips the whole-list check, and the
// cells and runs then carry the expectation alone.
void TestSortingClicks::orderAfterClicks_data() {
  QTest::addColumn<QList<int>>("clicks");
  QTest::addColumn<QString>("order");      // what orderBroken checks on the whole list
  QTest::addColumn<QStringList>("cells");  // "row column text"
  QTest::addColumn<QStringList>("runs");   // "column: text / text ...", adjacent rows

  QTest::newRow("Postanski broj") << QList<int>{1} << "ascending 1"
                                  << QStringList{"1 1 11000", "643 1 21101", "1516 1 38267"}
                                  << QStringList{};
  QTest::newRow("Postanski broj twice")
      << QList<int>{1, 1} << "descending 1"
      << QStringList{"1 1 38267",    "1 2 RANILUG",      "1 3 KOSOVSKA KAMENICA",
                     "1516 1 11000", "1516 2 BEOGRAD 6", "1516 3 SAVSKI VENAC"}
      << QStringList{};
  // Rows 59 and 66 fence the BAC block: with 60 and 65 both BAC in an ascending list, it is
  // exactly six rows long.
  QTest::newRow("Opstina") << QList<int>{3} << "ascending 3"
                           << QStringList{"1 1 24437",         "2 1 24430",
                                          "3 1 24435",         "3 3 ADA",
                                          "1516 1 11126",      "1516 2 BEOGRAD 56",
                                          "1516 3 ZVEZDARA",   "59 3 BABUSNICA",
                                          "60 3 BAC",          "65 3 BAC",
                                          "66 3 BACKA PALANKA"}
                           << QStringList{};
  // No order is given, because this result is not the ascending list reversed: BAC stands at row
  // 1424, while mirroring its rows 60 to 65 would put it at 1452 to 1457.
  QTest::newRow("Opstina twice") << QList<int>{3, 3} << "" << QStringList{"1 1 11350",
                                                                          "1 2 BEOGRAD 120",
                                                                          "1 3 ZVEZDARA",
                                                                          "1514 1 24430",
                                                                          "1515 1 24437",
                                                                          "1516 1 24435",
                                                                          "1418 1 21427",
                                                                          "1419 1 21428",
                                                                          "1420 1 21420",
                                                                          "1421 1 21426",
                                                                          "1422 1 21425",
                                                                          "1423 1 21473",
                                                                          "1423 3 BACKI PETROVAC",
                                                                          "1424 1 21429",
                                                                          "1424 3 BAC"}
                                 << QStringList{};
  // Places compare as text, not by number: BEOGRAD 1, 10, 100 to 109, then 11. Rows 898 and 929
  // are the neighbours of the NOVI SAD block.
  QStringList placeCells = {"1 1 24430",        "2 1 22244",          "3 1 24425",
                            "1516 1 18333",     "1516 2 ZVONCE",      "109 2 BEOGRAD 1",
                            "110 2 BEOGRAD 10", "111 2 BEOGRAD 100",  "120 2 BEOGRAD 109",
                            "121 2 BEOGRAD 11", "898 2 NOVI PAZAR 5", "929 2 NOVI SLANKAMEN"};
  // Adds two cells per row, from "899 1 21120" and "899 2 NOVI SAD" up to row 928. The equal names
  // do not come in postal number order, so their exact sequence is pinned here.
  for (int i = 0; i < kNoviSad.size(); ++i)
    placeCells << QStringLiteral("%1 1 %2").arg(899 + i).arg(kNoviSad[i])
               << QStringLiteral("%1 2 NOVI SAD").arg(899 + i);
  QTest::newRow("Mesto") << QList<int>{2} << "ascending 2" << placeCells << QStringList{};
  // The runs name neighbours without fixing their row numbers. BEOGRAD 12 between 125 and 124 is
  // not strict descending order, so the order is left empty.
  QTest::newRow("Mesto twice") << QList<int>{2, 2} << ""
                               << QStringList{"1 1 18333",        "1 2 ZVONCE",
                                              "1516 1 24430",     "1516 2 ADA",
                                              "1364 2 BEOGRAD 1", "1365 2 BEOGRAD 19",
                                              "1398 2 BEOGRAD 10"}
                               << QStringList{"2: BEOGRAD 125 / BEOGRAD 12 / BEOGRAD 124",
                                              "2: BEOGRAD 110 / BEOGRAD 10 / BEOGRAD 109",
                                              "2: BEOGRAD 1 / BEOGRAD 19"};
  // The direction belongs to the list, not to a column: the second click sorts descending even
  // though it is the first on this column, so ZVEZDARA leads and ADA ends.
  QTest::newRow("Mesto then Opstina")
      << QList<int>{2, 3} << "" << QStringList{"1 3 ZVEZDARA", "1516 3 ADA"} << QStringList{};
  QTest::newRow("Opstina then Postanski broj")
      << QList<int>{3, 1} << "descending 1" << QStringList{"1 1 38267", "1516 1 11000"}
      << QStringList{};
}

void TestSortingClicks::orderAfterClicks() {
  if (!inFreshProcess()) return runInFreshProcess();
  QFETCH(QList<int>, clicks);
  QFETCH(QString, order);
  QFETCH(QStringList, cells);
  QFETCH(QStringList, runs);

  TStringGrid* grid = m_window->sgSpisak;
  HeaderClicker clicker(grid);
  // The counters are cumulative, so click i must bring both to i + 1. Checking inside the loop
  // proves the message is down before the next click.
  for (int i = 0; i < clicks.size(); ++i) {
    clicker.click(clicks[i]);
    QCOMPARE(clicker.shown(), i + 1);
    QCOMPARE(clicker.hidden(), i + 1);
    QVERIFY(!HeaderClicker::waitMessageVisible());
  }
  QCOMPARE(clicker.texts(), QStringList(clicks.size(), kSorting));

  const QStringList rows = shownRows(grid);
  // Sorting both copies cancels the order but keeps duplicates, so a row lost and another doubled
  // would fail even with the total still 1516.
  QCOMPARE(sortedCopy(rows), sortedCopy(m_startRows));  // the same rows, each once
  if (!order.isEmpty()) {
    const QString broken = orderBroken(grid, order);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
  }
  for (const QString& cell : cells) {
    const int row = cell.section(' ', 0, 0).toInt();
    const int column = cell.section(' ', 1, 1).toInt();
    // Without an end index, section() takes everything that remains, so "1423 3 BACKI PETROVAC"
    // yields the text "BACKI PETROVAC" with its space.
    const QString text = cell.section(' ', 2);
    QVERIFY2(grid->cellText(row, column) == text,
             qPrintable(QStringLiteral("row %1 column %2: found \"%3\" (%4), expected \"%5\"")
                            .arg(row)
                            .arg(column)
                            .arg(grid->cellText(row, column), rows.value(row - 1), text)));
  }
  // runFound returns an empty string on success, otherwise the text to report.
  for (const QString& run : runs) {
    const QString found = runFound(grid, run);
    QVERIFY2(found.isEmpty(), qPrintable(found));
  }
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestSortingClicks test;
  // The number of failed tests becomes the exit code, zero when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sorting_clicks.moc"

// The selection rules of the grid without a widget: selecting any row,
// resynchronising, the page rules, the wheel, and the invariants under any
// sequence of moves.

#include <QAbstractSlider>
#include <QRandomGenerator>
#include <QTest>
#include <climits>

#include "grid_browsing.h"
#include "grid_selection.h"

namespace {

// 1516 rows on 10 lines, row `from` selected with `top` on the top line.
GridSelection directoryAt(int from, int top) {
  GridSelection selection;
  selection.bind(1516);
  selection.setVisibleLines(10);
  selection.select(top + 9);  // the bottom line of a view starting at `top`
  selection.select(top);      // now on the top line
  selection.select(from);     // on screen: the view stays
  return selection;
}

void checkInvariants(const GridSelection& s, const char* step) {
  // Row and line go into every failure message, since random moves leave no data row name to tell
  // the cases apart.
  const QByteArray where = QByteArray(step) + " row " + QByteArray::number(s.row()) + " pos " +
                           QByteArray::number(s.rowPos());
  QVERIFY2(s.rowPos() >= 1, where);
  // Even a view of no lines counts as one here, so the line number never falls to 0.
  QVERIFY2(s.rowPos() <= std::max(s.visibleLines(), 1), where);
  // The top row is row - line + 1, for example 508 - 9 + 1 = 500; a line number above the row
  // number would put it before row 1.
  QVERIFY2(s.rowPos() <= s.row(), where);
  // An empty table still has row 1 selected, so callers get a valid 1-based number without a
  // special case.
  QVERIFY2(s.row() >= 1 && s.row() <= std::max(s.rowCount(), 1), where);
}

}  // namespace

class TestGridSelection : public QObject {
  Q_OBJECT
 private slots:
  void select_data();
  void select();
  void selectInShortAndEmptyTables_data();
  void selectInShortAndEmptyTables();
  void bindLowersRowAndLine();
  void browse_data();
  void browse();
  void wheelNotches_data();
  void wheelNotches();
  void keysAndScrollActions();
  void invariantsHoldForAnyMoves();
};

void TestGridSelection::select_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("top");
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("rowPos");
  QTest::addColumn<int>("topRow");
  // `n` is the row asked for, and out-of-range values are part of the contract: they end at the
  // nearest existing row instead of being refused.
  QTest::newRow("0 selects row 1 on top") << 505 << 500 << 0 << 1 << 1 << 1;
  QTest::newRow("negative selects row 1") << 505 << 500 << -7 << 1 << 1 << 1;
  // The extremes show that no sum or difference on the way to the limit may overflow.
  QTest::newRow("INT_MIN selects row 1") << 505 << 500 << INT_MIN << 1 << 1 << 1;
  QTest::newRow("1 from the middle") << 505 << 500 << 1 << 1 << 1 << 1;
  // Row 508 is among 500 to 509, so only the line changes: 508 - 500 + 1 = 9.
  QTest::newRow("on screen: no scroll") << 505 << 500 << 508 << 508 << 9 << 500;
  QTest::newRow("top line itself") << 505 << 500 << 500 << 500 << 1 << 500;
  QTest::newRow("just above becomes top") << 505 << 500 << 499 << 499 << 1 << 499;
  QTest::newRow("far above becomes top") << 505 << 500 << 100 << 100 << 1 << 100;
  QTest::newRow("just below becomes bottom") << 505 << 500 << 510 << 510 << 10 << 501;
  // The distance makes no difference: the row still lands on the bottom line, with 900 - 9 = 891
  // on top, and is not centred.
  QTest::newRow("far below becomes bottom") << 505 << 500 << 900 << 900 << 10 << 891;
  QTest::newRow("500 from the start") << 1 << 1 << 500 << 500 << 10 << 491;
  QTest::newRow("last row on bottom") << 1 << 1 << 1516 << 1516 << 10 << 1507;
  QTest::newRow("1517 is the last row") << 1 << 1 << 1517 << 1516 << 10 << 1507;
  QTest::newRow("INT_MAX is the last row") << 505 << 500 << INT_MAX << 1516 << 10 << 1507;
  // Upwards the row lands on the top line, even this near the start, where a view from row 1 would
  // also show it.
  QTest::newRow("row 2 from the end view") << 1516 << 1507 << 2 << 2 << 1 << 2;
}

void TestGridSelection::select() {
  QFETCH(int, from);
  QFETCH(int, top);
  QFETCH(int, n);
  GridSelection selection = directoryAt(from, top);
  // Proves the starting view before the move, so a fault in directoryAt shows up here and not as a
  // wrong result of select.
  QCOMPARE(selection.row(), from);
  QCOMPARE(selection.topRow(), top);
  selection.select(n);
  QTEST(selection.row(), "row");
  QTEST(selection.rowPos(), "rowPos");
  QTEST(selection.topRow(), "topRow");
}

void TestGridSelection::selectInShortAndEmptyTables_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("rowPos");
  // Five rows on ten lines all fit, so row and line number are equal and the view stays at row 1.
  QTest::newRow("short: middle row on its own line") << 5 << 3 << 3 << 3;
  QTest::newRow("short: beyond the end") << 5 << 40 << 5 << 5;
  QTest::newRow("short: 0") << 5 << 0 << 1 << 1;
  QTest::newRow("empty: any row is 1") << 0 << 7 << 1 << 1;
  QTest::newRow("empty: negative") << 0 << -3 << 1 << 1;
  QTest::newRow("one row") << 1 << 2 << 1 << 1;
}

void TestGridSelection::selectInShortAndEmptyTables() {
  QFETCH(int, rows);
  QFETCH(int, n);
  GridSelection selection;
  selection.bind(rows);
  selection.setVisibleLines(10);
  selection.select(n);
  QTEST(selection.row(), "row");
  QTEST(selection.rowPos(), "rowPos");
}

void TestGridSelection::bindLowersRowAndLine() {
  GridSelection selection = directoryAt(505, 500);
  selection.bind(3);
  QCOMPARE(selection.row(), 3);
  QCOMPARE(selection.rowPos(), 3);
  selection.bind(0);  // an empty table keeps what it had
  QCOMPARE(selection.row(), 3);
  // The row lowered by the short table is final; binding the long table again does not bring back
  // 505.
  selection.bind(1516);
  QCOMPARE(selection.row(), 3);
}

void TestGridSelection::browse_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("top");
  QTest::addColumn<int>("lines");
  // The moves travel as plain integers and are cast back to GridMove in browse.
  QTest::addColumn<QList<int>>("moves");  // GridMove values, applied in order
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("topRow");
  const int down = int(GridMove::LineDown), up = int(GridMove::LineUp);
  const int pgDn = int(GridMove::PageDown), pgUp = int(GridMove::PageUp);
  QTest::newRow("Page Down from row 1") << 1 << 1 << 10 << QList<int>{pgDn} << 10 << 1;
  QTest::newRow("Page Down twice") << 1 << 1 << 10 << QList<int>{pgDn, pgDn} << 19 << 10;
  // From row 1510 the page stops at the bottom line, 1507 + 9 = 1516, which is also the last row.
  QTest::newRow("Page Down near the end") << 1510 << 1507 << 10 << QList<int>{pgDn} << 1516 << 1507;
  QTest::newRow("Page Down on the last row")
      << 1516 << 1507 << 10 << QList<int>{pgDn} << 1516 << 1507;
  QTest::newRow("Page Up to the top line") << 505 << 500 << 10 << QList<int>{pgUp} << 500 << 500;
  QTest::newRow("Page Up from the top line") << 500 << 500 << 10 << QList<int>{pgUp} << 491 << 491;
  // Nine rows up from 5 would be -4, so the move ends at row 1.
  QTest::newRow("Page Up never before 1") << 5 << 5 << 10 << QList<int>{pgUp} << 1 << 1;
  // A page is one row less than the view, which would be 0 for a single line; at least one row
  // keeps the key working.
  QTest::newRow("Page Up, one line: 1 row") << 50 << 50 << 1 << QList<int>{pgUp} << 49 << 49;
  QTest::newRow("Page Down, one line: 1 row") << 50 << 50 << 1 << QList<int>{pgDn} << 51 << 51;
  QTest::newRow("Down on the bottom line") << 509 << 500 << 10 << QList<int>{down} << 510 << 501;
  QTest::newRow("Down inside the view") << 505 << 500 << 10 << QList<int>{down} << 506 << 500;
  QTest::newRow("Down on the last row") << 1516 << 1507 << 10 << QList<int>{down} << 1516 << 1507;
  QTest::newRow("Up on the top line") << 500 << 500 << 10 << QList<int>{up} << 499 << 499;
  QTest::newRow("Up on row 1") << 1 << 1 << 10 << QList<int>{up} << 1 << 1;
  QTest::newRow("Home") << 505 << 500 << 10 << QList<int>{int(GridMove::Home)} << 1 << 1;
  QTest::newRow("End") << 505 << 500 << 10 << QList<int>{int(GridMove::End)} << 1516 << 1507;
}

void TestGridSelection::browse() {
  QFETCH(int, from);
  QFETCH(int, top);
  QFETCH(int, lines);
  QFETCH(QList<int>, moves);
  GridSelection selection = directoryAt(from, top);
  selection.setVisibleLines(lines);
  for (int move : moves) applyGridMove(selection, GridMove(move));
  QTEST(selection.row(), "row");
  QTEST(selection.topRow(), "topRow");
}

void TestGridSelection::wheelNotches_data() {
  QTest::addColumn<QList<int>>("deltas");
  // The sign follows Qt: positive is away from the user and moves to lower rows.
  QTest::addColumn<int>("notches");  // summed over the events
  QTest::addColumn<int>("row");      // from row 505, rows 500 to 509 shown
  QTest::newRow("one notch towards the user") << QList<int>{-120} << -1 << 506;
  QTest::newRow("one notch away") << QList<int>{120} << 1 << 504;
  QTest::newRow("two notches: three rows") << QList<int>{-240} << -2 << 508;
  QTest::newRow("three notches: a page down") << QList<int>{-360} << -3 << 509;
  QTest::newRow("five notches up: a page") << QList<int>{600} << 5 << 500;
  QTest::newRow("half notches add up") << QList<int>{-60, -60} << -1 << 506;
  QTest::newRow("a third of a notch: nothing") << QList<int>{40} << 0 << 505;
  // A turn the other way discards the -60 left over, so 60 + 60 makes a whole notch. Had it been
  // kept, the sum would be 60 and the row would not move.
  QTest::newRow("turning back drops the part") << QList<int>{-60, 60, 60} << 1 << 504;
  // The first event yields one notch and leaves -60, the second completes another. They arrive
  // separately, so each moves one row, to 507; two notches in one event would move three, to 508.
  QTest::newRow("one and a half, then half") << QList<int>{-180, -60} << -2 << 507;
}

void TestGridSelection::wheelNotches() {
  QFETCH(QList<int>, deltas);
  GridSelection selection = directoryAt(505, 500);
  // The remainder is read and updated by each call of wholeWheelNotches, so it has to outlive the
  // loop's single step.
  int remainder = 0, total = 0;
  for (int delta : deltas) {
    const int notches = wholeWheelNotches(remainder, delta);
    total += notches;
    // Also called with 0 when an event completes no notch, which must leave the row alone.
    selection.wheel(notches);
  }
  QTEST(total, "notches");
  QTEST(selection.row(), "row");
}

void TestGridSelection::keysAndScrollActions() {
  QCOMPARE(gridMoveForKey(Qt::Key_Down), GridMove::LineDown);
  QCOMPARE(gridMoveForKey(Qt::Key_PageUp), GridMove::PageUp);
  // These keys must map to no move, so that pressing them leaves the selection where it is.
  for (int key : {int(Qt::Key_Left), int(Qt::Key_Right), int(Qt::Key_Return), int(Qt::Key_Enter),
                  int(Qt::Key_A), int(Qt::Key_Space)})
    QVERIFY2(gridMoveForKey(key) == GridMove::None, QByteArray::number(key));
  QCOMPARE(gridMoveForScrollAction(QAbstractSlider::SliderSingleStepAdd), GridMove::LineDown);
  QCOMPARE(gridMoveForScrollAction(QAbstractSlider::SliderPageStepSub), GridMove::PageUp);
  QCOMPARE(gridMoveForScrollAction(QAbstractSlider::SliderToMaximum), GridMove::End);
  // Dragging the thumb names a position, not a step, so it has no move of its own.
  QCOMPARE(gridMoveForScrollAction(QAbstractSlider::SliderMove), GridMove::None);
}

void TestGridSelection::invariantsHoldForAnyMoves() {
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  QRandomGenerator random(20240501);
  for (int rows : {0, 1, 5, 1516}) {
    // The sizes include no rows, no lines, and views taller than the table; with the row counts
    // they make 16 pairs of 400 steps each.
    for (int lines : {0, 1, 10, 200}) {
      GridSelection selection;
      selection.bind(rows);
      selection.setVisibleLines(lines);
      for (int step = 0; step < 400; ++step) {
        const int kind = random.bounded(5);
        // The range passes both ends of the longest table, so the limits at row 1 and row 1516 are
        // both exercised.
        if (kind == 0) selection.select(random.bounded(-3000, 3000));
        // The values 0 to 6 are as many as the move names used in these tests, None included.
        if (kind == 1) applyGridMove(selection, GridMove(random.bounded(7)));
        if (kind == 2) selection.wheel(random.bounded(-5, 6));
        // The height changes between moves, from 0 to 29 lines, so the selected line must be
        // brought back into a view that has shrunk under it.
        if (kind == 3) selection.setVisibleLines(random.bounded(0, 30));
        if (kind == 4) selection.resync();
        checkInvariants(selection, "random move");
        // A failed QVERIFY2 returns from checkInvariants only; without this the loops would go on
        // and report the same break many times.
        if (QTest::currentTestFailed()) return;
      }
    }
  }
}

// No window system is needed: the key and slider names are used as plain constants, and no widget
// is created.
QTEST_GUILESS_MAIN(TestGridSelection)
#include "tst_grid_selection.moc"

// Browsing the grid as a user does: keys, clicks, dragging, the wheel over
// the grid, its header and its scroll bar, and the scroll bar itself.

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "grid_fixture.h"

namespace {

// Brings the grid to row `from` with `top` on the top line.
void placeSelection(TStringGrid* grid, int from, int top) {
  // A view that has to scroll down puts the selected row on its bottom line: for top 500 and ten
  // lines, row 509 at the bottom leaves 500 on top.
  grid->setRow(top + grid->VisibleLines() - 1);
  // Row 500 is now on the top line, either because it was already there or because a row above the
  // view becomes the top one.
  grid->setRow(top);
  // `from` must be one of the rows now shown, 500 to 509 in the example; a row outside them would
  // scroll the view away from `top`.
  grid->setRow(from);
}

// Sends one wheel event of `delta` eighths of a degree to `target`.
void turnWheel(QWidget* target, int delta) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  // The pixel delta stays empty, so the angle delta alone carries the turn; 120 units make one
  // notch, and a negative value turns towards the user.
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // Delivery is synchronous: the grid has handled the turn when this returns, so a test can read
  // the row at once.
  QApplication::sendEvent(target, &event);
}

// The middle of 1-based `line` of the grid, in viewport coordinates.
QPoint onLine(const TStringGrid* grid, int line) {
  // The x lies inside the second column, away from the dividers; the y is the middle of the line,
  // so a rounding pixel cannot pick a neighbour.
  return QPoint(150, grid->lineRect(line).center().y());
}

}  // namespace

// Each test builds its own fixture, so no row, scroll position or wheel remainder passes from one
// test to the next. Qt Test pairs a slot with the one of the same name ending in `_data` and runs
// it once for each row of that table.
class TestGridBrowsing : public QObject {
  Q_OBJECT
 private slots:
  void keys_data();
  void keys();
  void tabMovesTheFocus();
  void buttonsSelectTheLine();
  void dragFollowsThePointer();
  void wheel_data();
  void wheel();
  void scrollBarActions_data();
  void scrollBarActions();
  void draggingTheThumbSelects();
};

void TestGridBrowsing::keys_data() {
  // `from` and `top` describe the view before the keys, `row` and `topRow` the view after all of
  // them. `from` has to be within ten lines of `top`, as placeSelection needs it.
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("top");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("topRow");
  using K = QList<int>;
  QTest::newRow("Page Down from row 1") << 1 << 1 << K{Qt::Key_PageDown} << 10 << 1;
  // The first key goes to the bottom line, row 10. The second starts there and moves nine rows,
  // one less than the page, so row 10 stays in sight as the new top line.
  QTest::newRow("Page Down twice: rows 10 to 19")
      << 1 << 1 << K{Qt::Key_PageDown, Qt::Key_PageDown} << 19 << 10;
  QTest::newRow("Page Up to the top line") << 505 << 500 << K{Qt::Key_PageUp} << 500 << 500;
  // From the top line a page is nine rows: 500 - 9 = 491, and the old top row becomes the bottom
  // line.
  QTest::newRow("Page Up a page") << 500 << 500 << K{Qt::Key_PageUp} << 491 << 491;
  QTest::newRow("Down inside the view") << 1 << 1 << K{Qt::Key_Down} << 2 << 1;
  QTest::newRow("Down on the bottom line") << 10 << 1 << K{Qt::Key_Down} << 11 << 2;
  QTest::newRow("Up on the top line") << 500 << 500 << K{Qt::Key_Up} << 499 << 499;
  QTest::newRow("Up on row 1") << 1 << 1 << K{Qt::Key_Up} << 1 << 1;
  // With 1516 rows on ten lines the last possible top row is 1516 - 9 = 1507.
  QTest::newRow("Down on the last row") << 1516 << 1507 << K{Qt::Key_Down} << 1516 << 1507;
  QTest::newRow("Home") << 505 << 500 << K{Qt::Key_Home} << 1 << 1;
  QTest::newRow("End") << 505 << 500 << K{Qt::Key_End} << 1516 << 1507;
  QTest::newRow("Left, Right, Enter: nothing")
      << 505 << 500 << K{Qt::Key_Left, Qt::Key_Right, Qt::Key_Return, Qt::Key_Enter} << 505 << 500;
  QTest::newRow("typing letters: nothing")
      << 505 << 500 << K{Qt::Key_M, Qt::Key_E, Qt::Key_S, Qt::Key_1, Qt::Key_Space} << 505 << 500;
}

void TestGridBrowsing::keys() {
  QFETCH(int, from);
  QFETCH(int, top);
  QFETCH(QList<int>, keys);
  GridFixture fixture;
  QVERIFY(fixture.show());
  placeSelection(fixture.grid, from, top);
  // Checks the starting view first, so that a wrong start is not taken for a wrong key.
  QCOMPARE(fixture.grid->TopRow(), top);
  for (int key : keys) QTest::keyClick(fixture.grid, Qt::Key(key));
  QTEST(fixture.grid->Row(), "row");
  QTEST(fixture.grid->TopRow(), "topRow");
}

void TestGridBrowsing::tabMovesTheFocus() {
  GridFixture fixture;
  // The form is the parent and deletes the edit, so the test does not have to.
  auto* before = new QLineEdit(fixture.form.get());
  auto* after = new QLineEdit(fixture.form.get());
  QWidget::setTabOrder(before, fixture.grid);
  QWidget::setTabOrder(fixture.grid, after);
  // A widget reports the focus only while its window is active, hence showActive here and not
  // show.
  QVERIFY(fixture.showActive());
  fixture.grid->setFocus();
  QTest::keyClick(fixture.grid, Qt::Key_Tab);
  QVERIFY(after->hasFocus());
  fixture.grid->setFocus();
  // Qt turns Shift+Tab into Key_Backtab with the Shift modifier, so the test sends that pair.
  QTest::keyClick(fixture.grid, Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(before->hasFocus());
  // Neither key was taken as a move: the selection is still where a new grid has it.
  QCOMPARE(fixture.grid->Row(), 1);
}

void TestGridBrowsing::buttonsSelectTheLine() {
  GridFixture fixture;
  auto* edit = new QLineEdit(fixture.form.get());
  QVERIFY(fixture.showActive());
  // The focus starts elsewhere, so the later check proves that the click brought it to the grid.
  edit->setFocus();
  TStringGrid* grid = fixture.grid;
  placeSelection(grid, 505, 500);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onLine(grid, 4));
  QCOMPARE(grid->Row(), 503);
  QCOMPARE(grid->TopRow(), 500);
  QVERIFY(grid->hasFocus());
  // The right button selects as the left one does, so the row under the pointer is the current
  // one: 500 + 10 - 1 = 509.
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, onLine(grid, 10));
  QCOMPARE(grid->Row(), 509);
  QCOMPARE(grid->TopRow(), 500);
  // Below the last whole line: nothing changes.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    QPoint(150, grid->lineRect(10).bottom() + 3));
  QCOMPARE(grid->Row(), 509);
  // The first pixel row of the view already belongs to line 1.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(150, 0));
  QCOMPARE(grid->Row(), 500);
}

void TestGridBrowsing::dragFollowsThePointer() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  placeSelection(grid, 505, 500);
  QWidget* view = grid->viewport();
  QTest::mousePress(view, Qt::LeftButton, {}, onLine(grid, 2));
  QCOMPARE(grid->Row(), 501);
  QTest::mouseMove(view, onLine(grid, 7));
  QCOMPARE(grid->Row(), 506);
  QCOMPARE(grid->TopRow(), 500);
  // Above the first line: one row up per movement, scrolling at the top.
  QTest::mouseMove(view, onLine(grid, 1));
  QTest::mouseMove(view, QPoint(150, -5));
  QTest::mouseMove(view, QPoint(150, -6));
  QCOMPARE(grid->Row(), 498);
  QCOMPARE(grid->TopRow(), 498);
  // Below the last line: one row down per movement.
  QTest::mouseMove(view, onLine(grid, 10));
  QCOMPARE(grid->Row(), 507);
  QTest::mouseMove(view, QPoint(150, view->height() + 4));
  QTest::mouseMove(view, QPoint(150, view->height() + 5));
  QCOMPARE(grid->Row(), 509);
  // Rows 508 and 509 each came in at the bottom, so the selection is on the last line and the top
  // row is back at 500.
  QCOMPARE(grid->RowPos(), 10);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, view->height() + 5));
  QTest::mouseMove(view, onLine(grid, 3));  // the button is up: no more following
  QCOMPARE(grid->Row(), 509);
}

void TestGridBrowsing::wheel_data() {
  QTest::addColumn<QString>("over");  // "view", "header" or "bar"
  QTest::addColumn<QList<int>>("deltas");
  QTest::addColumn<int>("row");  // from row 505 with 500 on top
  QTest::addColumn<int>("topRow");
  QTest::newRow("one notch towards the user") << "view" << QList<int>{-120} << 506 << 500;
  QTest::newRow("one notch away from the user") << "view" << QList<int>{120} << 504 << 500;
  // The step grows with the notches in one event: one notch moves one row, two move three rows
  // (505 + 3 = 508), three or more move a page.
  QTest::newRow("one event of two notches") << "view" << QList<int>{-240} << 508 << 500;
  // A page from inside the view stops at its edge, here the bottom line, row 509.
  QTest::newRow("three notches: Page Down") << "view" << QList<int>{-360} << 509 << 500;
  QTest::newRow("four notches up: Page Up") << "view" << QList<int>{480} << 500 << 500;
  // The first event gives no whole notch; its -60 is kept, and the second brings the sum to -120.
  QTest::newRow("half notches add up") << "view" << QList<int>{-60, -60} << 506 << 500;
  QTest::newRow("a fraction alone: nothing") << "view" << QList<int>{30} << 505 << 500;
  QTest::newRow("over the header") << "header" << QList<int>{-120} << 506 << 500;
  // The bar must follow the grid's notch rule, three rows for two notches, and not its own wheel
  // step.
  QTest::newRow("over the scroll bar") << "bar" << QList<int>{-240} << 508 << 500;
}

void TestGridBrowsing::wheel() {
  QFETCH(QString, over);
  QFETCH(QList<int>, deltas);
  GridFixture fixture;
  auto* edit = new QLineEdit(fixture.form.get());
  QVERIFY(fixture.show());
  edit->setFocus();  // the wheel acts where the pointer is, whatever has the focus
  TStringGrid* grid = fixture.grid;
  placeSelection(grid, 505, 500);
  QWidget* target = over == "header" ? grid->header()->viewport()
                    : over == "bar"  ? static_cast<QWidget*>(grid->verticalScrollBar())
                                     : grid->viewport();
  // All the events go to one widget, so a part of a notch can carry over from one to the next.
  for (int delta : deltas) turnWheel(target, delta);
  QTEST(grid->Row(), "row");
  QTEST(grid->TopRow(), "topRow");
}

void TestGridBrowsing::scrollBarActions_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<int>("row");  // from row 505 with 500 on top
  QTest::addColumn<int>("topRow");
  QTest::newRow("down arrow") << int(QAbstractSlider::SliderSingleStepAdd) << 506 << 500;
  QTest::newRow("up arrow") << int(QAbstractSlider::SliderSingleStepSub) << 504 << 500;
  // A click in the groove acts like Page Down: from row 505 it stops at the bottom line, 509,
  // without scrolling.
  QTest::newRow("below the thumb") << int(QAbstractSlider::SliderPageStepAdd) << 509 << 500;
  QTest::newRow("above the thumb") << int(QAbstractSlider::SliderPageStepSub) << 500 << 500;
  QTest::newRow("top") << int(QAbstractSlider::SliderToMinimum) << 1 << 1;
  QTest::newRow("bottom") << int(QAbstractSlider::SliderToMaximum) << 1516 << 1507;
}

void TestGridBrowsing::scrollBarActions() {
  QFETCH(int, action);
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  placeSelection(grid, 505, 500);
  // Runs the path a click on that part of the bar takes, without depending on where the style
  // draws the part.
  grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderAction(action));
  QTEST(grid->Row(), "row");
  QTEST(grid->TopRow(), "topRow");
  // The bar's value is the selected row, not the top row: after the down arrow it is 506 while 500
  // stays on top.
  QCOMPARE(grid->verticalScrollBar()->value(), grid->Row());
}

void TestGridBrowsing::draggingTheThumbSelects() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  QScrollBar* bar = grid->verticalScrollBar();
  const int arrow = bar->width();  // Fusion's arrows are square
  // Row 1 is selected, so the thumb touches the upper arrow and three pixels below that arrow are
  // inside it.
  const QPoint thumb(bar->width() / 2, arrow + 3);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
  // Guards the geometry above: a press on the arrow or the groove would not hold the slider, and
  // the rest would test something else.
  QVERIFY(bar->isSliderDown());
  QTest::mouseMove(bar, thumb + QPoint(0, 40));
  const int moved = grid->Row();
  // The exact row depends on the height of the groove, so a lower bound is enough; it also puts
  // the row well below the first view of rows 1 to 10.
  QVERIFY2(moved > 100, QByteArray::number(moved));
  QCOMPARE(bar->value(), moved);
  QCOMPARE(grid->RowPos(), 10);  // a row below the view lands on the bottom line
  QTest::mouseMove(bar, QPoint(bar->width() / 2, bar->height() + 50));
  // Beyond the end of the bar the drag is held at the last row.
  QCOMPARE(grid->Row(), 1516);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() + 50));
  // Letting go outside the bar keeps the row reached by the drag.
  QCOMPARE(bar->value(), 1516);
}

QTEST_MAIN(TestGridBrowsing)
#include "tst_grid_browsing.moc"

// TStringGrid as the program's window builds it: geometry from the font,
// binding to the very rows, selecting and Refresh through the properties,
// and bad input that must leave the invariants standing.

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "grid_fixture.h"
#include "gui_error.h"

namespace {

void checkInvariants(const TStringGrid* grid, const QByteArray& step) {
  const QByteArray where = step + " Row " + QByteArray::number(grid->Row()) + " RowPos " +
                           QByteArray::number(grid->RowPos());
  QVERIFY2(grid->RowPos() >= 1, where);
  if (grid->VisibleLines() > 0) QVERIFY2(grid->RowPos() <= grid->VisibleLines(), where);
  QVERIFY2(grid->RowPos() <= grid->Row(), where);
  QCOMPARE(grid->TopRow(), grid->Row() - grid->RowPos() + 1);
}

}  // namespace

class TestGridView : public QObject {
  Q_OBJECT
 private slots:
  void geometryFollowsTheFont();
  void lastColumnFillsToTheScrollBar();
  void visibleLinesFollowTheHeight_data();
  void visibleLinesFollowTheHeight();
  void startsOnRowOneWithTheThumbAtTheTop();
  void propertiesPublishTheState();
  void bindsTheVeryRows();
  void bindingLowersRowToTheCount();
  void refreshKeepsRowAndTopLine();
  void emptyArrayShowsNoRows();
  void nullItemsIsTheArgumentError();
  void badScrollBarsKindIsRefused();
  void anyRowNumberKeepsTheInvariants();
  void heightWithoutAWholeLine();
};

void TestGridView::geometryFollowsTheFont() {
  GridFixture fixture;
  TStringGrid* grid = fixture.grid;
  QCOMPARE(grid->RowHeight(), 16);
  QCOMPARE(grid->headerHeight(), 17);
  QCOMPARE(grid->VisibleLines(), 10);
  QCOMPARE(grid->frameWidth(), 2);
  QCOMPARE(grid->header()->geometry(), QRect(2, 2, grid->viewport()->width(), 17));
  QCOMPARE(grid->viewport()->geometry().top(), 2 + 17);
  // Another font: every measure follows it.
  QFont larger("DejaVu Sans", 12);
  grid->setFont(larger);
  QCOMPARE(grid->RowHeight(), QFontInfo(larger).pixelSize() + 5);
  QCOMPARE(grid->headerHeight(), QFontMetrics(larger).height() + 4);
  QCOMPARE(grid->header()->height(), grid->headerHeight());
  QCOMPARE(grid->VisibleLines(), (189 - grid->headerHeight() + 1) / grid->RowHeight());
  // A header font of its own, as a desktop may give headers: the header is
  // as high as its own font's line, and the lines start below it.
  QFont headerFont("DejaVu Sans", 14);
  grid->header()->setFont(headerFont);
  QCOMPARE(grid->headerHeight(), QFontMetrics(headerFont).height() + 4);
  QCOMPARE(grid->header()->height(), grid->headerHeight());
  QCOMPARE(grid->viewport()->geometry().top(), 2 + grid->headerHeight());
  QCOMPARE(grid->RowHeight(), QFontInfo(larger).pixelSize() + 5);
  QCOMPARE(grid->VisibleLines(), (189 - grid->headerHeight() + 1) / grid->RowHeight());
}

void TestGridView::lastColumnFillsToTheScrollBar() {
  GridFixture fixture;
  TStringGrid* grid = fixture.grid;
  const int extent = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  QVERIFY(grid->verticalScrollBar()->isVisibleTo(fixture.form.get()));
  QVERIFY(!grid->horizontalScrollBar()->isVisibleTo(fixture.form.get()));
  QCOMPARE(grid->verticalScrollBar()->width(), extent);
  QCOMPARE(grid->viewport()->width(), 533 - extent);
  QHeaderView* header = grid->header();
  QCOMPARE(header->count(), 3);
  QCOMPARE(header->sectionSize(0), 100);
  QCOMPARE(header->sectionSize(1), 220);
  QCOMPARE(header->sectionSize(2), 533 - extent - 320);
  // A wider grid: the last column grows with it.
  grid->SetBounds(8, 56, 737, 193);
  QCOMPARE(header->sectionSize(2), 733 - extent - 320);
  // Too narrow for the columns in front: the last one keeps its own width.
  grid->SetBounds(8, 56, 300, 193);
  QCOMPARE(header->sectionSize(2), 200);
}

void TestGridView::visibleLinesFollowTheHeight_data() {
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("lines");
  // client height = height - 4; lines = (client - 17 + 1) / 16
  QTest::newRow("the window's 193") << 193 << 10;
  QTest::newRow("one pixel short of 10") << 179 << 9;
  QTest::newRow("exactly 10") << 180 << 10;
  QTest::newRow("exactly one line") << 36 << 1;
  QTest::newRow("no whole line") << 35 << 0;
  QTest::newRow("smaller than the header") << 10 << 0;
}

void TestGridView::visibleLinesFollowTheHeight() {
  QFETCH(int, height);
  GridFixture fixture;
  fixture.grid->SetBounds(8, 56, 537, height);
  QTEST(fixture.grid->VisibleLines(), "lines");
}

void TestGridView::startsOnRowOneWithTheThumbAtTheTop() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  QCOMPARE(grid->Row(), 1);
  QCOMPARE(grid->RowPos(), 1);
  QCOMPARE(grid->TopRow(), 1);
  QCOMPARE(grid->RowCount(), 1516);
  QScrollBar* bar = grid->verticalScrollBar();
  QCOMPARE(bar->minimum(), 1);
  QCOMPARE(bar->maximum(), 1516);
  QCOMPARE(bar->value(), 1);
}

void TestGridView::propertiesPublishTheState() {
  GridFixture fixture;
  TStringGrid* grid = fixture.grid;
  QVERIFY(grid->setProperty("Row", 500));
  QCOMPARE(grid->property("Row").toInt(), 500);
  QCOMPARE(grid->property("RowPos").toInt(), 10);
  QCOMPARE(grid->property("TopRow").toInt(), 491);
  QCOMPARE(grid->property("RowCount").toInt(), 1516);
  QCOMPARE(grid->property("VisibleLines").toInt(), 10);
  QCOMPARE(grid->verticalScrollBar()->value(), 500);
  QString text;
  QVERIFY(QMetaObject::invokeMethod(grid, "cellText", Q_RETURN_ARG(QString, text), Q_ARG(int, 500),
                                    Q_ARG(int, 2)));
  QCOMPARE(text, QString("MESTO 500"));
  QCOMPARE(grid->cellText(0, 1), QString());
  QCOMPARE(grid->cellText(1517, 1), QString());
  QCOMPARE(grid->cellText(1, 4), QString());
  QCOMPARE(grid->cellText(1, 0), QString());
}

void TestGridView::bindsTheVeryRows() {
  GridFixture fixture;
  TStringGrid* grid = fixture.grid;
  fixture.items->reverse();  // in place, as a sort does
  QCOMPARE(grid->cellText(1, 1), QString("11516"));
  fixture.items->setCell(2, 3, "NOVI SAD");
  QCOMPARE(grid->cellText(2, 3), QString("NOVI SAD"));
  // The row count is the one read at binding.
  fixture.items->append({"99999", "X", "Y"});
  QCOMPARE(grid->RowCount(), 1516);
  QCOMPARE(grid->cellText(1517, 1), QString());
}

void TestGridView::bindingLowersRowToTheCount() {
  GridFixture fixture;
  TStringGrid* grid = fixture.grid;
  grid->setRow(500);
  grid->setItems(std::make_shared<SyntheticItems>(3));
  QCOMPARE(grid->Row(), 3);
  QCOMPARE(grid->RowPos(), 3);
  QCOMPARE(grid->RowCount(), 3);
  QCOMPARE(grid->verticalScrollBar()->maximum(), 3);
  QCOMPARE(grid->verticalScrollBar()->value(), 3);
}

void TestGridView::refreshKeepsRowAndTopLine() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  grid->setRow(500);
  fixture.items->reverse();
  grid->Refresh();
  QCOMPARE(grid->Row(), 500);
  QCOMPARE(grid->TopRow(), 491);
  QCOMPARE(grid->cellText(500, 1), QString("11017"));  // 1516 - 500 + 1 = 1017
}

void TestGridView::emptyArrayShowsNoRows() {
  GridFixture fixture(0);
  TStringGrid* grid = fixture.grid;
  QCOMPARE(grid->RowCount(), 0);
  for (int n : {-1, 0, 1, 2, 1000}) {
    grid->setRow(n);
    QCOMPARE(grid->Row(), 1);
    checkInvariants(grid, "empty, setRow(" + QByteArray::number(n) + ")");
    if (QTest::currentTestFailed()) return;
  }
  QTest::keyClick(grid, Qt::Key_End);
  QTest::keyClick(grid, Qt::Key_PageDown);
  QCOMPARE(grid->Row(), 1);
  QCOMPARE(grid->cellText(1, 1), QString());
}

void TestGridView::nullItemsIsTheArgumentError() {
  GridFixture fixture;
  try {
    fixture.grid->setItems(nullptr);
    QFAIL("no failure raised");
  } catch (const GuiError& error) {
    QCOMPARE(error.record().subCode.value_or(0), 6001);
    QCOMPARE(error.record().description, std::string("Error de argumento"));
  }
  QCOMPARE(fixture.grid->RowCount(), 1516);  // the binding stays
}

void TestGridView::badScrollBarsKindIsRefused() {
  GridFixture fixture;
  QVERIFY_THROWS_EXCEPTION(GuiError, fixture.grid->setScrollBars(4));
  QVERIFY_THROWS_EXCEPTION(GuiError, fixture.grid->setScrollBars(-1));
  QCOMPARE(fixture.grid->scrollBars(), 2);
}

void TestGridView::anyRowNumberKeepsTheInvariants() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  for (int n : {INT_MIN, -1516, -1,   0,      1,       2, 9,    10,   11,   757,
                1515,    1516,  1517, 100000, INT_MAX, 3, 1200, 1199, 1190, 1189}) {
    grid->setRow(n);
    checkInvariants(grid, "setRow(" + QByteArray::number(n) + ")");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(grid->verticalScrollBar()->value(), grid->Row());
  }
}

void TestGridView::heightWithoutAWholeLine() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  grid->setRow(700);
  grid->SetBounds(8, 56, 537, 30);
  QCOMPARE(grid->VisibleLines(), 0);
  checkInvariants(grid, "after the resize");
  if (QTest::currentTestFailed()) return;
  for (int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Up, Qt::Key_End}) {
    QTest::keyClick(grid, Qt::Key(key));
    checkInvariants(grid, "key " + QByteArray::number(key));
    if (QTest::currentTestFailed()) return;
  }
  QCOMPARE(grid->Row(), 1516);
  grid->setRow(40);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
  QCOMPARE(grid->Row(), 40);
  grid->SetBounds(8, 56, 537, 193);  // back to ten lines
  QCOMPARE(grid->VisibleLines(), 10);
  checkInvariants(grid, "grown again");
}

QTEST_MAIN(TestGridView)
#include "tst_grid_view.moc"

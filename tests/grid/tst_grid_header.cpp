// The grid's header: a click on a section reports its column once, on
// release, and the second click of a double click as well; a divider drag
// resizes the column and reports nothing, and the last column goes on
// filling the view.

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

#include "grid_fixture.h"

class TestGridHeader : public QObject {
  Q_OBJECT
 private slots:
  void headerClickReportsTheColumn();
  void dividerDragResizesAndReportsNothing();
  void doubleClickIsTwoClicks_data();
  void doubleClickIsTwoClicks();
};

namespace {

// A double click as the window system brings it: press, release, then a
// double-click event in place of the second press, and its release.
void doubleClick(QWidget* target, QPoint at) {
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &twice);
  QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

}  // namespace

void TestGridHeader::headerClickReportsTheColumn() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  QList<int> columns;
  QList<TStringGrid*> senders;
  fixture.grid->OnHeaderClick = [&](TStringGrid* sender, int column) {
    senders.append(sender);
    columns.append(column);
  };
  QHeaderView* header = fixture.grid->header();
  const QPoint mesto(header->sectionViewportPosition(1) + 110, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, mesto);
  QVERIFY(columns.isEmpty());  // raised on release, not on press
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, mesto);
  QCOMPARE(columns, QList<int>{2});
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(50, header->height() / 2));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(400, header->height() / 2));
  QCOMPARE(columns, (QList<int>{2, 1, 3}));
  QCOMPARE(senders, QList<TStringGrid*>(3, fixture.grid));
  QVERIFY(!header->isSortIndicatorShown());
  QVERIFY(!header->sectionsMovable());
  QCOMPARE(fixture.grid->Row(), 1);  // the grid itself does nothing else
}

void TestGridHeader::dividerDragResizesAndReportsNothing() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  int calls = 0;
  fixture.grid->OnHeaderClick = [&](TStringGrid*, int) { ++calls; };
  QHeaderView* header = fixture.grid->header();
  QWidget* strip = header->viewport();
  const int divider = 100 + 220 - 1;  // between "Mesto" and "Opstina"
  const int y = header->height() / 2;
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(divider, y));
  QTest::mouseMove(strip, QPoint(divider + 15, y));
  QTest::mouseMove(strip, QPoint(divider + 30, y));
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(divider + 30, y));
  QCOMPARE(calls, 0);
  QCOMPARE(header->sectionSize(1), 250);
  // The last column still reaches the scroll bar.
  QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2),
           fixture.grid->viewport()->width());
}

void TestGridHeader::doubleClickIsTwoClicks_data() {
  QTest::addColumn<int>("x");  // in the header's strip
  QTest::addColumn<QList<int>>("columns");
  QTest::newRow("on Mesto") << 210 << QList<int>{2, 2};
  QTest::newRow("on Postanski broj") << 50 << QList<int>{1, 1};
  QTest::newRow("on the divider before Opstina") << 100 + 220 - 1 << QList<int>{};
  QTest::newRow("on Opstina") << 400 << QList<int>{3, 3};
}

void TestGridHeader::doubleClickIsTwoClicks() {
  QFETCH(int, x);
  QFETCH(QList<int>, columns);
  GridFixture fixture;
  QVERIFY(fixture.show());
  QList<int> reported;
  fixture.grid->OnHeaderClick = [&](TStringGrid*, int column) { reported.append(column); };
  QHeaderView* header = fixture.grid->header();
  const int mesto = header->sectionSize(1);
  doubleClick(header->viewport(), QPoint(x, header->height() / 2));
  QCOMPARE(reported, columns);
  QCOMPARE(header->sectionSize(1), mesto);  // a double click resizes nothing
}

QTEST_MAIN(TestGridHeader)
#include "tst_grid_header.moc"

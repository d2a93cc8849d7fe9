// The grid's header: a click on a section reports its column once, on
// release; a divider drag resizes the column and reports nothing, and the
// last column goes on filling the view.

#include <QHeaderView>
#include <QTest>

#include "grid_fixture.h"

class TestGridHeader : public QObject {
  Q_OBJECT
 private slots:
  void headerClickReportsTheColumn();
  void dividerDragResizesAndReportsNothing();
};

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

QTEST_MAIN(TestGridHeader)
#include "tst_grid_header.moc"

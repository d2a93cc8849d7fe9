// What the grid paints, read back from an image of its view: grid lines in
// silver at the cell edges, the selected row in the selection colours with
// and without the focus, texts cut at the cell margin. And what a repaint
// costs: the lines a move touches, whatever the number of rows.

#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include "grid_fixture.h"

namespace {

const QColor kSilver(192, 192, 192);

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Whether some pixel of `area` has exactly `colour`.
bool contains(const QImage& image, const QRect& area, const QColor& colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

// Whether every pixel of `area` has `colour`.
bool filledWith(const QImage& image, const QRect& area, const QColor& colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != colour) return false;
  return true;
}

// Records the regions the viewport paints.
class PaintSpy : public QObject {
 public:
  QList<QRegion> regions;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.append(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

}  // namespace

class TestGridPaint : public QObject {
  Q_OBJECT
 private slots:
  void gridLinesAndSelection();
  void selectionColoursFollowTheFocus();
  void textIsCutAtTheMargin();
  void emptyAndShortTablesShowOnlyBackground();
  void oneRowMoveRepaintsTwoLines();
  void edgeMoveScrollsTheImage();
  void repaintCostIgnoresTheLength();
};

void TestGridPaint::gridLinesAndSelection() {
  GridFixture fixture;
  QVERIFY(fixture.showActive());
  TStringGrid* grid = fixture.grid;
  grid->setFocus();
  const QImage image = grid->viewport()->grab().toImage();
  const QPalette& palette = grid->palette();
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  const int right = grid->viewport()->width() - 1;  // the last column ends at the bar
  // Line 2 (row 2) spans y 15 to 30; its grid line is y 30.
  for (int x : {99, 319, right}) QCOMPARE(pixel(image, x, 22), kSilver);
  for (int x : {0, 150, 400}) QCOMPARE(pixel(image, x, 30), kSilver);
  QCOMPARE(pixel(image, 98, 22), base);
  QCOMPARE(pixel(image, 100, 22), base);
  QCOMPARE(pixel(image, 90, 29), base);
  // Line 1 holds the selected row: one highlight across the cells, no
  // vertical lines, the horizontal line under it.
  for (int x : {0, 90, 99, 100, 319, 500, right}) QCOMPARE(pixel(image, x, 7), highlight);
  QCOMPARE(pixel(image, 150, 14), kSilver);
  // Texts in the text colours.
  const QRect firstCellText(6, 0, 88, 14), secondLineText(6, 15, 88, 15);
  QVERIFY(
      contains(image, firstCellText, palette.color(QPalette::Active, QPalette::HighlightedText)));
  QVERIFY(contains(image, secondLineText, palette.color(QPalette::Active, QPalette::Text)));
  // No ink in the 6-pixel margin left of the text.
  QVERIFY(filledWith(image, QRect(0, 16, 6, 13), base));
}

void TestGridPaint::selectionColoursFollowTheFocus() {
  GridFixture fixture;
  auto* edit = new QLineEdit(fixture.form.get());
  QVERIFY(fixture.showActive());
  TStringGrid* grid = fixture.grid;
  const QPalette& palette = grid->palette();
  const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
  // Fusion has one highlight for both groups: without the focus the grid
  // shows the grey of an inactive title bar instead.
  QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), active);
  const QColor inactive(128, 128, 128);
  grid->setFocus();
  QVERIFY(grid->hasFocus());
  QCOMPARE(pixel(grid->viewport()->grab().toImage(), 90, 7), active);
  edit->setFocus();
  QVERIFY(!grid->hasFocus());
  QCOMPARE(pixel(grid->viewport()->grab().toImage(), 90, 7), inactive);
}

void TestGridPaint::textIsCutAtTheMargin() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  fixture.items->setCell(3, 1, std::string(30, 'M'));
  fixture.items->setCell(4, 2, "A&B");
  grid->Refresh();
  const QImage image = grid->viewport()->grab().toImage();
  const QColor base = grid->palette().color(QPalette::Base);
  const QRect line3 = grid->lineRect(3);  // y 31 to 46
  const int top = line3.top() + 2, middle = line3.center().y() - 1;
  // The right margin of the cell and the left margin of the next stay clear.
  QVERIFY(filledWith(image, QRect(94, line3.top(), 5, 15), base));
  QVERIFY(filledWith(image, QRect(100, line3.top(), 6, 15), base));
  // Ink up to the margin, in the upper half of the line: letters cut off,
  // not an ellipsis, which sits on the base line only.
  bool upperInkNearTheEdge = false;
  for (int y = top; y <= middle; ++y)
    for (int x = 88; x <= 93; ++x) upperInkNearTheEdge |= pixel(image, x, y) != base;
  QVERIFY(upperInkNearTheEdge);
  // "A&B" keeps its ampersand: ink reaches beyond what "AB" would take.
  const QRect cell(106, grid->lineRect(4).top(), 208, 15);
  int rightmost = -1;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (pixel(image, x, y) != base) rightmost = std::max(rightmost, x);
  const int ab = grid->fontMetrics().horizontalAdvance("AB");
  QVERIFY2(rightmost - cell.left() > ab + 3, QByteArray::number(rightmost));
}

void TestGridPaint::emptyAndShortTablesShowOnlyBackground() {
  GridFixture empty(0);
  QVERIFY(empty.show());
  const QImage none = empty.grid->viewport()->grab().toImage();
  const QColor base = empty.grid->palette().color(QPalette::Base);
  QVERIFY(filledWith(none, none.rect(), base));
  GridFixture shortTable(3);
  QVERIFY(shortTable.show());
  const QImage three = shortTable.grid->viewport()->grab().toImage();
  QCOMPARE(pixel(three, 99, shortTable.grid->lineRect(3).center().y()), kSilver);
  const int below = shortTable.grid->lineRect(4).top() + 1;
  QVERIFY(filledWith(three, QRect(0, below, three.width(), three.height() - below), base));
}

void TestGridPaint::oneRowMoveRepaintsTwoLines() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  PaintSpy spy;
  grid->viewport()->installEventFilter(&spy);
  QCoreApplication::processEvents();
  spy.regions.clear();
  grid->setRow(5);                  // rows 1 to 10 stay in view
  QCOMPARE(spy.regions.size(), 1);  // painted before setRow returned
  const QRegion expected =
      (QRegion(grid->lineRect(1)) + grid->lineRect(5)) & grid->viewport()->rect();
  QCOMPARE(spy.regions.first(), expected);
  spy.regions.clear();
  QTest::keyClick(grid, Qt::Key_Down);
  QCOMPARE(spy.regions.size(), 1);
  QCOMPARE(spy.regions.first(), QRegion(grid->lineRect(5)) + grid->lineRect(6));
}

void TestGridPaint::edgeMoveScrollsTheImage() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  TStringGrid* grid = fixture.grid;
  grid->setRow(10);  // the bottom line
  PaintSpy spy;
  grid->viewport()->installEventFilter(&spy);
  QCoreApplication::processEvents();
  spy.regions.clear();
  QTest::keyClick(grid, Qt::Key_Down);  // rows 2 to 11 now
  QCOMPARE(grid->TopRow(), 2);
  QRegion painted;
  for (const QRegion& region : spy.regions) painted += region;
  const QRegion lastTwo = QRegion(grid->lineRect(9)) + grid->lineRect(10);
  QVERIFY(!painted.isEmpty());
  QCOMPARE(painted - lastTwo, QRegion());  // nothing above the last two lines
  // What the screen shows (moved pixels and new lines) equals a full paint.
  QWidget* view = grid->viewport();
  const QPoint origin = view->mapTo(fixture.form.get(), QPoint(0, 0));
  const QImage screen =
      fixture.form->screen()
          ->grabWindow(fixture.form->winId(), origin.x(), origin.y(), view->width(), view->height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(screen.size(), fresh.size());
  QVERIFY(screen == fresh);
}

void TestGridPaint::repaintCostIgnoresTheLength() {
  QList<int> costs;
  for (int rows : {1516, 200000}) {
    GridFixture fixture(rows);
    QVERIFY(fixture.show());
    fixture.grid->setRow(rows / 2);
    QCoreApplication::processEvents();
    fixture.items->resetReads();
    fixture.grid->Refresh();
    costs.append(fixture.items->reads());
    fixture.items->resetReads();
    fixture.grid->setRow(rows / 2 - 1);  // on screen: two lines of three cells
    QCOMPARE(fixture.items->reads(), 6);
  }
  QCOMPARE(costs.first(), 3 * 10);
  QCOMPARE(costs.last(), costs.first());
}

QTEST_MAIN(TestGridPaint)
#include "tst_grid_paint.moc"

// Clicks on the header in any number and order, anywhere on a section, mixed
// with divider drags and with the window being resized: every click on a
// section sorts once under the wait message, the list keeps the same 1516
// rows, each once, and ends in the order of the last click's column and
// direction. Each sequence runs from a fresh program in its own process.

#include <QHeaderView>
#include <QRandomGenerator>
#include <QTest>

#include "application_policy.h"
#include "fresh_process.h"
#include "header_clicker.h"
#include "order_check.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tstringgrid.h"

class TestSortingAnyClicks : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void anyClicksKeepTheRows_data();
  void anyClicksKeepTheRows();

 private:
  // Drags the divider at the right end of 1-based `column` by `dx` pixels.
  void dragDivider(HeaderClicker& clicker, int column, int dx);

  TFQEL* m_window = nullptr;  // owned by the application; only in a child
  QStringList m_startRows;
};

void TestSortingAnyClicks::initTestCase() {
  if (!inFreshProcess()) return;
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  m_startRows = shownRows(m_window->sgSpisak);
}

void TestSortingAnyClicks::dragDivider(HeaderClicker& clicker, int column, int dx) {
  QHeaderView* header = clicker.header();
  const int section = column - 1;
  const QPoint start(header->sectionViewportPosition(section) + header->sectionSize(section) - 1,
                     header->height() / 2);
  const int before = header->sectionSize(section);
  QWidget* viewport = header->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(viewport, start + QPoint(dx / 2, 0));
  QTest::mouseMove(viewport, start + QPoint(dx, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
  // A drag is a resize, not a click: the column follows the pointer.
  if (before > 80 && before < 400)
    QVERIFY2(header->sectionSize(section) == before + dx,
             qPrintable(QStringLiteral("column %1: %2 + %3 gave %4")
                            .arg(column)
                            .arg(before)
                            .arg(dx)
                            .arg(header->sectionSize(section))));
}

void TestSortingAnyClicks::anyClicksKeepTheRows_data() {
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<int>("steps");
  QTest::newRow("seed 1, 40 steps") << 1u << 40;
  QTest::newRow("seed 2, 41 steps") << 2u << 41;
  QTest::newRow("seed 3, 25 steps") << 3u << 25;
}

void TestSortingAnyClicks::anyClicksKeepTheRows() {
  if (!inFreshProcess()) return runInFreshProcess();
  QFETCH(quint32, seed);
  QFETCH(int, steps);
  QRandomGenerator random(seed);
  TStringGrid* grid = m_window->sgSpisak;
  HeaderClicker clicker(grid);
  int sorts = 0;
  int lastColumn = 0;
  for (int step = 0; step < steps; ++step) {
    const QString where = QStringLiteral("step %1").arg(step);
    switch (random.bounded(5)) {
      case 0:  // resized, and clicked before the resize is fully handled
        m_window->resize(random.bounded(200, 1000), random.bounded(120, 800));
        break;
      case 1:
        dragDivider(clicker, random.bounded(1, 3), random.bounded(-60, 61));
        if (QTest::currentTestFailed()) return;
        QCoreApplication::processEvents();
        break;
      default:
        break;
    }
    lastColumn = random.bounded(1, 4);
    clicker.click(lastColumn, 0.15 + 0.7 * random.generateDouble());
    ++sorts;
    QVERIFY2(clicker.shown() == sorts && clicker.hidden() == sorts, qPrintable(where));
    QVERIFY2(!HeaderClicker::waitMessageVisible(), qPrintable(where));
    QCOMPARE(grid->RowCount(), 1516);
  }
  QCoreApplication::processEvents();
  QCOMPARE(sortedCopy(shownRows(grid)), sortedCopy(m_startRows));
  QCOMPARE(grid->Row(), 1);  // a sort keeps the selected row number
  // The first sort is ascending and the direction alternates from there.
  const bool descending = sorts % 2 == 0;
  if (!descending || lastColumn == 1) {
    const QString order =
        QStringLiteral("%1 %2").arg(descending ? "descending" : "ascending").arg(lastColumn);
    const QString broken = orderBroken(grid, order);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
  }
  m_window->resize(544, 276);
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestSortingAnyClicks test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sorting_any_clicks.moc"

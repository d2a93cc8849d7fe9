// What a sort leaves on the screen and what a lookup finds afterwards: the
// selected row number and the lines shown stay, with the entries the sort
// moved there, and the next lookup takes the first match in the new order.
// Each test starts from a fresh program in a process of its own.

#include <QHeaderView>
#include <QTest>

#include "application_policy.h"
#include "fresh_process.h"
#include "header_clicker.h"
#include "order_check.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

class TestSortingView : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void row500StaysAcrossSort_data();
  void row500StaysAcrossSort();
  void lookupAfterSortFindsFirstInNewOrder_data();
  void lookupAfterSortFindsFirstInNewOrder();
  void otherButtonsDoNotSort_data();
  void otherButtonsDoNotSort();

 private:
  // The entries on the lines `first` to `last`, as "postal|place|municipality".
  QStringList linesShown(int first, int last) const;
  // Types `text` into `edit` key by key, from an empty edit.
  void typeInto(TLabeledEdit* edit, const QString& text);

  TFQEL* m_window = nullptr;  // owned by the application; only in a child
};

void TestSortingView::initTestCase() {
  if (!inFreshProcess()) return;
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

QStringList TestSortingView::linesShown(int first, int last) const {
  return shownRows(m_window->sgSpisak).mid(first - 1, last - first + 1);
}

void TestSortingView::typeInto(TLabeledEdit* edit, const QString& text) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->clear();
  QTest::keyClicks(edit, text);
  QCOMPARE(edit->text(), text);
}

void TestSortingView::row500StaysAcrossSort_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("order");
  QTest::newRow("Mesto") << 2 << "ascending 2";
  QTest::newRow("Opstina") << 3 << "ascending 3";
}

void TestSortingView::row500StaysAcrossSort() {
  if (!inFreshProcess()) return runInFreshProcess();
  QFETCH(int, column);
  QFETCH(QString, order);
  TStringGrid* grid = m_window->sgSpisak;
  QCOMPARE(grid->TopRow(), 1);
  typeInto(m_window->ePBroj, QStringLiteral("18262"));  // row 500 in the start order
  if (QTest::currentTestFailed()) return;
  QCOMPARE(grid->Row(), 500);
  QCOMPARE(grid->TopRow(), 491);
  QCOMPARE(grid->RowPos(), 10);
  const QStringList before = linesShown(491, 500);
  QCOMPARE(before.last(), QStringLiteral("18262|CURLINA|DOLJEVAC"));

  HeaderClicker clicker(grid);
  clicker.click(column);
  QCOMPARE(clicker.shown(), 1);
  QCOMPARE(grid->Row(), 500);
  QCOMPARE(grid->TopRow(), 491);
  QCOMPARE(grid->RowPos(), 10);
  QVERIFY(linesShown(491, 500) != before);  // the same lines, other entries
  const QString broken = orderBroken(grid, order);
  QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

void TestSortingView::lookupAfterSortFindsFirstInNewOrder_data() {
  QTest::addColumn<QList<int>>("clicks");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("found");  // "row postal number"
  QTest::newRow("NOVI SAD after Mesto") << QList<int>{2} << "eMesto"
                                        << "novi sad"
                                        << "899 21120";
  QTest::newRow("BEOGRAD 10 after Mesto") << QList<int>{2} << "eMesto"
                                          << "beograd 10"
                                          << "110 11106";
  QTest::newRow("ZVEZDARA after Opstina twice") << QList<int>{3, 3} << "eOpstina"
                                                << "zvezdara"
                                                << "1 11350";
}

void TestSortingView::lookupAfterSortFindsFirstInNewOrder() {
  if (!inFreshProcess()) return runInFreshProcess();
  QFETCH(QList<int>, clicks);
  QFETCH(QString, edit);
  QFETCH(QString, text);
  QFETCH(QString, found);
  HeaderClicker clicker(m_window->sgSpisak);
  for (int column : clicks) clicker.click(column);
  QCOMPARE(clicker.shown(), clicks.size());
  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  QVERIFY(target);
  typeInto(target, text);
  if (QTest::currentTestFailed()) return;
  const TStringGrid* grid = m_window->sgSpisak;
  QCOMPARE(QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->cellText(grid->Row(), 1)), found);
}

void TestSortingView::otherButtonsDoNotSort_data() {
  QTest::addColumn<int>("button");
  QTest::newRow("right button") << int(Qt::RightButton);
  QTest::newRow("middle button") << int(Qt::MiddleButton);
}

void TestSortingView::otherButtonsDoNotSort() {
  if (!inFreshProcess()) return runInFreshProcess();
  QFETCH(int, button);
  TStringGrid* grid = m_window->sgSpisak;
  const QStringList before = shownRows(grid);
  HeaderClicker clicker(grid);
  for (int column = 1; column <= 3; ++column)
    QTest::mouseClick(clicker.header()->viewport(), Qt::MouseButton(button), Qt::NoModifier,
                      clicker.sectionPoint(column));
  QCOMPARE(clicker.shown(), 0);
  QCOMPARE(shownRows(grid), before);
  // The toggle did not move either: the next left click sorts ascending.
  clicker.click(2);
  QCOMPARE(clicker.shown(), 1);
  const QString broken = orderBroken(grid, QStringLiteral("ascending 2"));
  QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestSortingView test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sorting_view.moc"

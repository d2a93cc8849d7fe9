// A lookup after a descending sort by postal number takes the first match
// in that order: 2 then 1 in the postal edit finds the largest number that
// begins with 21, and a search that finds nothing shows the new first row.
// The sort turns the program-wide toggle, so this runs in its own program.

#include <QTest>

#include "application_policy.h"
#include "header_clicker.h"
#include "key_press.h"
#include "row_probe.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

class TestLookupAfterSort : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void keysAfterDescendingSort_data();
  void keysAfterDescendingSort();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
  RowProbe* m_probe = nullptr;
};

void TestLookupAfterSort::initTestCase() {
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  m_probe = new RowProbe(m_window);
  // The first click sorts ascending, which the start order already is; the
  // second one descending.
  HeaderClicker clicker(m_window->sgSpisak);
  clicker.click(1);
  clicker.click(1);
  QCOMPARE(clicker.shown(), 2);
  QCOMPARE(m_window->sgSpisak->cellText(1, 1), QStringLiteral("38267"));
}

void TestLookupAfterSort::keysAfterDescendingSort_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");
  QTest::addColumn<KeyPresses>("keys");
  QTest::addColumn<QStringList>("rows");  // "row postal number" after each key
  const QString none = QStringLiteral("1 38267");
  QTest::newRow("2 then 1") << "ePBroj"
                            << "" << typed("21") << QStringList{none, "764 21480"};
  QTest::newRow("2 then 1 then 1")
      << "ePBroj"
      << "" << typed("211") << QStringList{none, "764 21480", "842 21133"};
  QTest::newRow("NOVI SAD") << "eMesto"
                            << "novi sa" << typed("d") << QStringList{"845 21130"};
  QTest::newRow("no place") << "eMesto"
                            << "" << typed("q") << QStringList{none};
  QTest::newRow("Backspace") << "eOpstina"
                             << "kuc" << KeyPresses{named(Qt::Key_Backspace)} << QStringList{none};
}

void TestLookupAfterSort::keysAfterDescendingSort() {
  QFETCH(QString, edit);
  QFETCH(QString, before);
  QFETCH(KeyPresses, keys);
  QFETCH(QStringList, rows);
  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  QVERIFY(target);
  target->setFocus(Qt::OtherFocusReason);
  target->setText(before);
  target->setCursorPosition(before.size());
  TStringGrid* grid = m_window->sgSpisak;
  for (int i = 0; i < keys.size(); ++i) {
    grid->setRow(1200);
    m_probe->arm();
    sendPress(target, keys[i]);
    QCOMPARE(QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->cellText(grid->Row(), 1)), rows[i]);
    QCOMPARE(m_probe->rowAtLastPaintBeforeText(), std::optional<int>(grid->Row()));
  }
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLookupAfterSort test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_after_sort.moc"

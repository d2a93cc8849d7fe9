// Double and triple clicks on the list's header from a real mouse: xdotool
// clicks on a real X server (run under tests/tools/with-xvfb.sh). Every
// press and release on a section is a click, so a double click sorts twice
// and a triple click three times, each under its wait message. Each row
// starts in a fresh process, since the sort toggle is program-wide.

#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

#include "column_sort.h"
#include "fresh_process.h"
#include "header_clicker.h"
#include "postal_directory.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tstringgrid.h"
#include "xdotool_run.h"

namespace {

// Counts the releases of a key anywhere in the application.
class ReleaseCounter : public QObject {
 public:
  explicit ReleaseCounter(int key) : m_key(key) { qApp->installEventFilter(this); }
  int count() const { return m_count; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each release passes the window and then the widget: counted once.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->isWindow()) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == m_key && !key->isAutoRepeat()) ++m_count;
    }
    return false;
  }

 private:
  int m_key;
  int m_count = 0;
};

}  // namespace

class TestSortingX11Clicks : public QObject {
  Q_OBJECT

 private slots:
  void repeatedClicks_data();
  void repeatedClicks();
};

void TestSortingX11Clicks::repeatedClicks_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("clicks");  // presses and releases in one go
  QTest::newRow("double click on Postanski broj") << 1 << 2;
  QTest::newRow("double click on Mesto") << 2 << 2;
  QTest::newRow("triple click on Opstina") << 3 << 3;
  QTest::newRow("triple click on Mesto") << 2 << 3;
}

void TestSortingX11Clicks::repeatedClicks() {
  if (!inFreshProcess()) return runInFreshProcess();
  QFETCH(int, column);
  QFETCH(int, clicks);
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  TFQEL* window = nullptr;
  APPLICATION->CreateForm(window);
  window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(window));

  // What that many sorts of the column give, the direction alternating.
  Directory expected = *APTTBROJ;
  for (int i = 0; i < clicks; ++i) sortByColumn(expected, column, i % 2 == 1);

  TStringGrid* grid = window->sgSpisak;
  HeaderClicker clicker(grid);
  const QPoint at = clicker.header()->viewport()->mapToGlobal(clicker.sectionPoint(column));
  ReleaseCounter shiftReleased(Qt::Key_Shift);
  QVERIFY(runXdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
  QVERIFY(runXdotool({"click", "--repeat", QString::number(clicks), "--delay", "80", "1"}));
  // A key after the clicks comes to the program after them: once it is
  // there, every click has been handled.
  QVERIFY(runXdotool({"key", "shift"}));
  QTRY_COMPARE_WITH_TIMEOUT(shiftReleased.count(), 1, 20000);

  QCOMPARE(clicker.shown(), clicks);
  QCOMPARE(clicker.hidden(), clicks);
  QStringList expectedRows;
  for (const DirectoryRow& row : expected)
    expectedRows.append(QString::fromStdString(row.field(1)) + '|' +
                        QString::fromStdString(row.field(2)) + '|' +
                        QString::fromStdString(row.field(3)));
  QCOMPARE(shownRows(grid), expectedRows);
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TestSortingX11Clicks test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sorting_x11_clicks.moc"

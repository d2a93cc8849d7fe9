// Where and how the main window opens: centred on the whole screen by its
// outer size, the start-up show request, and the directory already in the
// list before the window is first seen.

#include <QTest>

#include "application_policy.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tstringgrid.h"

// Lets QVariant carry the enumeration, which the test tables need for their StartupShow columns.
// It has to stand at global scope, ahead of the first such use.
Q_DECLARE_METATYPE(StartupShow)

class TestWindowPlacement : public QObject {
  Q_OBJECT

 private slots:
  void centring_data();
  void centring();
  void startupRequest_data();
  void startupRequest();
  void noRequestOnThisPlatform();
  void directoryIsInTheListBeforeTheWindowShows();
  void firstShowHonoursTheRequest_data();
  void firstShowHonoursTheRequest();
};

// The expected corner is the screen's origin plus half of the space left over, never less than the
// origin in these rows.
void TestWindowPlacement::centring_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QPoint>("expected");
  // (1280 - 544) / 2 = 368 and (1024 - 276) / 2 = 374.
  QTest::newRow("no frame") << QRect(0, 0, 1280, 1024) << QSize(544, 276) << QPoint(368, 374);
  QTest::newRow("title bar and border")
      << QRect(0, 0, 1280, 1024) << QSize(552, 306) << QPoint(364, 359);
  // The remainders are 481 and 493, whose halves 240.5 and 246.5 lose their fraction.
  QTest::newRow("odd remainder rounds down")
      << QRect(0, 0, 1025, 769) << QSize(544, 276) << QPoint(240, 246);
  // 400 - 544 is negative, so the left edge stays at 0 instead of going to -72. The height still
  // fits and is centred as usual.
  QTest::newRow("narrower screen") << QRect(0, 0, 400, 1024) << QSize(544, 276) << QPoint(0, 374);
  QTest::newRow("lower screen") << QRect(0, 0, 1280, 200) << QSize(544, 276) << QPoint(368, 0);
  QTest::newRow("smaller screen") << QRect(0, 0, 320, 240) << QSize(544, 276) << QPoint(0, 0);
  // The screen starts at x = 1280, and that origin has to be added to the centred offset of 240.
  QTest::newRow("second screen") << QRect(1280, 0, 1024, 768) << QSize(544, 276)
                                 << QPoint(1280 + 240, 246);
}

void TestWindowPlacement::centring() {
  QFETCH(QRect, screen);
  QFETCH(QSize, frame);
  QFETCH(QPoint, expected);
  QCOMPARE(TForm::centredOn(screen, frame), expected);
}

// Of these requests only 3 and 7 lead to something other than a normal window. A plain minimised
// request, 2, opens normally, unlike 7. The rows 99 and -3 show that numbers outside the known
// ones fall back to normal.
void TestWindowPlacement::startupRequest_data() {
  QTest::addColumn<int>("request");
  QTest::addColumn<StartupShow>("expected");
  QTest::newRow("hide") << 0 << StartupShow::Normal;
  QTest::newRow("normal") << 1 << StartupShow::Normal;
  QTest::newRow("minimised") << 2 << StartupShow::Normal;
  QTest::newRow("maximised") << 3 << StartupShow::Maximized;
  QTest::newRow("no activate") << 4 << StartupShow::Normal;
  QTest::newRow("minimised without activation") << 7 << StartupShow::MinimizedNoActivate;
  QTest::newRow("default") << 10 << StartupShow::Normal;
  QTest::newRow("unknown") << 99 << StartupShow::Normal;
  QTest::newRow("negative") << -3 << StartupShow::Normal;
}

void TestWindowPlacement::startupRequest() {
  QFETCH(int, request);
  QFETCH(StartupShow, expected);
  QCOMPARE(startupShowFor(request), expected);
}

void TestWindowPlacement::noRequestOnThisPlatform() {
  QCOMPARE(startupShowRequest(), ShowRequest::Default);
}

void TestWindowPlacement::directoryIsInTheListBeforeTheWindowShows() {
  TFQEL* window = nullptr;
  // CreateForm sets the pointer through its argument and has filled the list by the time it
  // returns. The window is not shown anywhere in this test.
  APPLICATION->CreateForm(window);
  QVERIFY(!window->isVisible());
  QCOMPARE(APPLICATION->mainForm(), window);
  // Rows are addressed from 1, so the count of 1516 is also the index of the last entry read
  // below.
  QCOMPARE(window->sgSpisak->RowCount(), 1516);
  QCOMPARE(window->sgSpisak->Row(), 1);
  QCOMPARE(window->sgSpisak->cellText(1, 1), QStringLiteral("11000"));
  QCOMPARE(window->sgSpisak->cellText(1, 2), QStringLiteral("BEOGRAD 6"));
  QCOMPARE(window->sgSpisak->cellText(1516, 1), QStringLiteral("38267"));
}

void TestWindowPlacement::firstShowHonoursTheRequest_data() {
  QTest::addColumn<StartupShow>("request");
  QTest::addColumn<Qt::WindowState>("state");
  QTest::newRow("normal") << StartupShow::Normal << Qt::WindowNoState;
  QTest::newRow("maximised") << StartupShow::Maximized << Qt::WindowMaximized;
  QTest::newRow("minimised") << StartupShow::MinimizedNoActivate << Qt::WindowMinimized;
}

void TestWindowPlacement::firstShowHonoursTheRequest() {
  QFETCH(StartupShow, request);
  QFETCH(Qt::WindowState, state);
  // A plain form is enough for the show request and needs no directory. It lives on the stack, so
  // each row starts with a form that has never been shown.
  TForm form(APPLICATION);
  form.resize(544, 276);
  form.showFirstTime(request);
  // windowState() returns a set of flags, so the single expected state is converted to the same
  // type. The comparison then also rejects additional flags.
  QCOMPARE(form.windowState(), Qt::WindowStates(state));
  // The attribute must be set for the minimised request and clear for the other two, so both
  // directions are tested.
  QCOMPARE(form.testAttribute(Qt::WA_ShowWithoutActivating),
           request == StartupShow::MinimizedNoActivate);
}

int main(int argc, char** argv) {
  // The form tests need the application object, which therefore comes before the test and outlives
  // it.
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestWindowPlacement test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"

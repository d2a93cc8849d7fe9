// Checks the close-window test tool against a real Qt window on X: its request must reach the
// program as an ordinary close event, and only a shown window with exactly the given title
// may get it. Runs under with-xvfb.sh, as the tests that close pbroj itself do.
#include <QCloseEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("Kodavir - Brelkom - Varnok");

// A window that counts the close events it gets and, like any window, accepts them.
class CountingWindow : public QWidget {
 public:
  int closeEvents = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    event->accept();
  }
};

}  // namespace

class TestCloseWindow : public QObject {
  Q_OBJECT

 private slots:
  void closesOnlyTheShownWindowWithThatTitle_data();
  void closesOnlyTheShownWindowWithThatTitle();
};

void TestCloseWindow::closesOnlyTheShownWindowWithThatTitle_data() {
  QTest::addColumn<QString>("windowTitle");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<QString>("askedTitle");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<int>("closeEvents");

  QTest::newRow("shown, same title") << kTitle << true << kTitle << 0 << 1;
  QTest::newRow("shown, title is a prefix")
      << kTitle << true << QStringLiteral("Kodavir") << 1 << 0;
  QTest::newRow("shown, title differs in case")
      << kTitle << true << QStringLiteral("kodavir - brelkom - varnok") << 1 << 0;
  QTest::newRow("created, never shown") << kTitle << false << kTitle << 1 << 0;
}

void TestCloseWindow::closesOnlyTheShownWindowWithThatTitle() {
  QFETCH(QString, windowTitle);
  QFETCH(bool, shown);
  QFETCH(QString, askedTitle);
  QFETCH(int, exitCode);
  QFETCH(int, closeEvents);

  CountingWindow window;
  window.setWindowTitle(windowTitle);
  window.resize(200, 100);
  if (shown) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  } else {
    window.winId();  // a native X window that is never mapped
  }

  // The window is on the X server now, shown or not: a round trip to the server makes sure it
  // has everything Qt sent for it, and one look of the tool then finds it or tells that there
  // is none to find.
  QGuiApplication::sync();
  QProcess tool;
  tool.start(QStringLiteral(PBROJ_CLOSE_WINDOW),
             {QStringLiteral("--wait"), QStringLiteral("0"), askedTitle});
  QVERIFY2(tool.waitForFinished(10000), "close-window did not end");
  QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
  QCOMPARE(tool.exitCode(), exitCode);

  // The tool has ended, so whatever it sent has reached the X server: a round trip to the
  // server brings every event sent to the window before it, and delivers it.
  QGuiApplication::sync();
  QCOMPARE(window.closeEvents, closeEvents);
  QCOMPARE(window.isVisible(), shown && closeEvents == 0);
}

QTEST_MAIN(TestCloseWindow)
#include "tst_close_window.moc"

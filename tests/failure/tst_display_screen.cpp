// A DISPLAY that names no screen, found before Qt would crash on it.

#include <QtTest>

#include "window_system_loss.h"

class TestDisplayScreen : public QObject {
  Q_OBJECT
 private slots:
  void screenNamed_data();
  void screenNamed();
};

// A DISPLAY whose screen number libxcb reads as negative names no screen of
// any X server; Qt's xcb would crash on it. One past the server's screens is
// refused by libxcb itself, and one that wraps round to a real number is
// that screen.
void TestDisplayScreen::screenNamed_data() {
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<bool>("noScreen");
  QTest::newRow("no screen number") << QByteArray(":0") << false;
  QTest::newRow("screen 0") << QByteArray(":0.0") << false;
  QTest::newRow("screen 1, refused by libxcb where absent") << QByteArray(":3.1") << false;
  QTest::newRow("the largest int") << QByteArray(":3.2147483647") << false;
  QTest::newRow("one past the largest int") << QByteArray(":3.2147483648") << true;
  QTest::newRow("remote, past the largest int") << QByteArray("host.lan:10.3000000000") << true;
  QTest::newRow("wraps round to screen 0") << QByteArray(":3.4294967296") << false;
  QTest::newRow("empty") << QByteArray() << false;
  QTest::newRow("not a display") << QByteArray("nonsense") << false;
}

void TestDisplayScreen::screenNamed() {
  QFETCH(QByteArray, display);
  QFETCH(bool, noScreen);
  QCOMPARE(namesNoScreen(display), noScreen);
}

QTEST_APPLESS_MAIN(TestDisplayScreen)
#include "tst_display_screen.moc"

// The window-system platform chosen before the application object exists:
// X through XWayland in a Wayland session that has it, unless the user has
// named a platform; the session's own choice everywhere else.

#include <QtTest>

#include "platform_choice.h"

// Tests the choice at two levels with data tables: chosen() passes three values straight to
// chosenPlatform() and compares its answer, while appliedToEnvironment() writes them into the
// process environment, calls choosePlatform() and reads QT_QPA_PLATFORM back. All rows share that
// environment, so each one sets or unsets all three variables before the call, and nothing carries
// over from the row before. No application object is created, so the values written here load no
// platform plugin.
class TestPlatformChoice : public QObject {
  Q_OBJECT
 private slots:
  void chosen_data();
  void chosen();
  void appliedToEnvironment_data();
  void appliedToEnvironment();
};

void TestPlatformChoice::chosen_data() {
  QTest::addColumn<QByteArray>("qpaPlatform");
  QTest::addColumn<QByteArray>("waylandDisplay");
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QByteArray>("platform");  // empty: left to Qt
  QTest::newRow("X session") << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
  QTest::newRow("Wayland with XWayland")
      << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
  // The form of the two display values does not matter: a socket path and a display with a host
  // name lead to xcb just as wayland-0 and :0 do.
  QTest::newRow("Wayland, XWayland on another display")
      << QByteArray() << QByteArray("/run/user/1000/wayland-1") << QByteArray("localhost:10.0")
      << QByteArray("xcb");
  QTest::newRow("Wayland without XWayland")
      << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
  QTest::newRow("user chose wayland")
      << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
  QTest::newRow("user chose offscreen")
      << QByteArray("offscreen") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
  // The list names xcb too, yet the expected answer is empty: any value the user has set is left
  // alone, not reduced to one entry.
  QTest::newRow("user chose a list")
      << QByteArray("wayland;xcb") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
  QTest::newRow("no display at all")
      << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void TestPlatformChoice::chosen() {
  QFETCH(QByteArray, qpaPlatform);
  QFETCH(QByteArray, waylandDisplay);
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, platform);
  QCOMPARE(chosenPlatform(qpaPlatform, waylandDisplay, display), platform);
}

void TestPlatformChoice::appliedToEnvironment_data() {
  QTest::addColumn<QByteArray>("qpaPlatform");  // "-": unset
  QTest::addColumn<QByteArray>("waylandDisplay");
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QByteArray>("after");  // QT_QPA_PLATFORM afterwards, "-": unset
  QTest::newRow("Wayland with XWayland")
      << QByteArray("-") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
  // An empty value is no choice by the user, so this row ends with xcb, like the row above where
  // the variable is absent.
  QTest::newRow("set but empty counts as unset")
      << QByteArray("") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
  QTest::newRow("user's choice kept") << QByteArray("wayland") << QByteArray("wayland-0")
                                      << QByteArray(":0") << QByteArray("wayland");
  QTest::newRow("Wayland alone") << QByteArray("-") << QByteArray("wayland-0") << QByteArray("-")
                                 << QByteArray("-");
  QTest::newRow("X alone") << QByteArray("-") << QByteArray("-") << QByteArray(":0")
                           << QByteArray("-");
}

void TestPlatformChoice::appliedToEnvironment() {
  QFETCH(QByteArray, qpaPlatform);
  QFETCH(QByteArray, waylandDisplay);
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, after);
  // Absence needs the marker "-", because an empty value is a case of its own in the table.
  const auto set = [](const char* name, const QByteArray& value) {
    if (value == "-")
      qunsetenv(name);
    else
      qputenv(name, value);
  };
  set("QT_QPA_PLATFORM", qpaPlatform);
  set("WAYLAND_DISPLAY", waylandDisplay);
  set("DISPLAY", display);
  choosePlatform();
  // qgetenv() gives an empty array for an unset variable and for an empty one alike, so absence is
  // checked separately.
  if (after == "-")
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
  else
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
}

QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platform_choice.moc"

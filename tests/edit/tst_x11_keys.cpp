// Real key presses on a real X server (run under tests/tools/with-xvfb.sh):
// the codes that reach OnKeyDown when xdotool types on a German layout,
// which has AltGr characters and dead keys.

#include <QProcess>
#include <QtTest>

#include "tlabelededit.h"

namespace {
// Lets a separate program press keys on the X server, so each code passes through the keyboard
// layout and Qt's own X11 input before it reaches OnKeyDown. The window is built once in
// initTestCase and shared by the rows; codes() resets the text, the focus and the recorded codes
// for each row. -1 marks a row that must raise no event at all.
constexpr int kNone = -1;
}

class TestX11Keys : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void codes_data();
  void codes();

 private:
  static bool run(const QString& program, const QStringList& arguments);

  QWidget m_window;
  TLabeledEdit* m_edit = nullptr;
  TLabeledEdit* m_next = nullptr;
  QList<int> m_codes;
};

// A program that cannot be started, runs past 10 seconds or exits with another status gives false.
// The wait blocks without running the event loop, so keys pressed meanwhile reach the edit later,
// once the caller handles events.
bool TestX11Keys::run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(10000) && process.exitCode() == 0;
}

void TestX11Keys::initTestCase() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    QFAIL("needs an X server: run under with-xvfb.sh");
  // The rows with AltGr and the dead key depend on this layout: q with AltGr gives @ only where
  // the layout says so.
  QVERIFY(run("setxkbmap", {"-layout", "de"}));
  m_window.setWindowTitle("tst_x11_keys");
  m_window.resize(300, 100);
  m_edit = new TLabeledEdit(&m_window);
  m_edit->setObjectName("eMesto");
  m_edit->SetBounds(10, 40, 200, 21);
  m_next = new TLabeledEdit(&m_window);
  m_next->setObjectName("eOpstina");
  m_next->SetBounds(10, 70, 200, 21);
  m_edit->OnKeyDown = [this](TLabeledEdit*, int& key) { m_codes << key; };
  m_window.show();
  m_window.activateWindow();
  // X sends key presses to the focused window, so the first row must not start before this one is
  // active.
  QVERIFY(QTest::qWaitForWindowActive(&m_window));
}

// The layout belongs to the X server, not to this process, and would otherwise outlast the test.
void TestX11Keys::cleanupTestCase() { run("setxkbmap", {"-layout", "us"}); }

void TestX11Keys::codes_data() {
  QTest::addColumn<QString>("before");  // the edit's text before the keys
  QTest::addColumn<QString>("keys");    // xdotool key names
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("after");
  // Xvfb starts with Num Lock off; xdotool turns it on (and leaves it on) for
  // the first keypad digit, so the keypad navigation row comes first.
  QTest::newRow("keypad end num lock off") << "ab"
                                           << "KP_End" << 35 << "ab";
  QTest::newRow("small letter") << ""
                                << "n" << int('n') << "n";
  QTest::newRow("capital letter") << ""
                                  << "shift+n" << int('N') << "N";
  QTest::newRow("digit") << ""
                         << "2" << int('2') << "2";
  QTest::newRow("keypad digit num lock on") << ""
                                            << "KP_7" << int('7') << "7";
  QTest::newRow("space") << ""
                         << "space" << 32 << " ";
  QTest::newRow("AltGr character") << ""
                                   << "ISO_Level3_Shift+q" << int('@') << "@";
  // The euro sign is beyond Latin-1, so the handler gets 0xBF while the edit still receives the
  // real character.
  QTest::newRow("AltGr beyond latin-1") << ""
                                        << "ISO_Level3_Shift+e" << 0xBF << QString::fromUtf8("€");
  // Two presses but one code: the dead key raises nothing by itself, and the composed character
  // arrives as 0xE9.
  QTest::newRow("dead key composes") << ""
                                     << "dead_acute e" << 0xE9 << QString::fromUtf8("é");
  QTest::newRow("backspace") << "xy"
                             << "BackSpace" << 8 << "x";
  QTest::newRow("ctrl+A") << "ab"
                          << "ctrl+a" << 1 << "ab";
  QTest::newRow("ctrl+C") << "ab"
                          << "ctrl+c" << kNone << "ab";
  QTest::newRow("delete") << "ab"
                          << "Delete" << 46 << "ab";
  QTest::newRow("F3") << ""
                      << "F3" << 114 << "";
  QTest::newRow("F10") << ""
                       << "F10" << kNone << "";
  QTest::newRow("F12") << ""
                       << "F12" << 123 << "";
  QTest::newRow("insert") << ""
                          << "Insert" << kNone << "";
  QTest::newRow("alt+letter") << ""
                              << "alt+f" << kNone << "";
  QTest::newRow("shift alone") << ""
                               << "shift" << kNone << "";
  QTest::newRow("ctrl+home") << "ab"
                             << "ctrl+Home" << 36 << "ab";
}

void TestX11Keys::codes() {
  QFETCH(QString, before);
  QFETCH(QString, keys);
  QFETCH(int, code);
  QFETCH(QString, after);
  m_edit->setText(before);
  m_edit->setFocus();
  QTRY_VERIFY(m_edit->hasFocus());
  m_codes.clear();
  // The split makes dead_acute e two key arguments pressed in turn, while a combination joined by
  // plus stays one.
  QVERIFY(run("xdotool", QStringList{"key", "--clearmodifiers"} + keys.split(' ')));
  // One more key that always raises the event marks the end of the row.
  QVERIFY(run("xdotool", {"key", "F1"}));
  // 112 is the code of F1. It is also that of a small p, so a row typing p would end this wait too
  // early.
  QTRY_VERIFY(!m_codes.isEmpty() && m_codes.last() == 112);
  m_codes.removeLast();
  // The whole list is compared, so a stray extra event, such as one for Shift alone, fails the row
  // as well.
  QCOMPARE(m_codes, code == kNone ? QList<int>{} : QList<int>{code});
  QCOMPARE(m_edit->text(), after);
}

QTEST_MAIN(TestX11Keys)
#include "tst_x11_keys.moc"

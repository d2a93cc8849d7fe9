// The lookup driven by a real keyboard: xdotool presses keys on a real X
// server (run under tests/tools/with-xvfb.sh), and the keys go the whole
// way through the server, the toolkit and the edit into the lookup.

#include <QTest>

#include "application_policy.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"
#include "xdotool_run.h"

// Here the test does not send events to the edit itself. It gives the edit the focus, has xdotool
// press the keys, and waits until their effect shows, so the checks depend on focus and on timing
// as they do for a user.
class TestLookupX11 : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void realKeysSelectRows_data();
  void realKeysSelectRows();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
};

void TestLookupX11::initTestCase() {
  // On another Qt platform the window would not be on the X server, and the keys of xdotool could
  // not reach it. The check comes first, so the failure names the cause before any window is made.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    QFAIL("needs an X server: run under with-xvfb.sh");
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  // The X server hands the keys to the window that has the focus, so this window must be the
  // active one before the first case.
  m_window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

// Just the end state is compared, not the row after every key. The names in `keys` are separated
// by blanks, so a blank to be typed has to be written as "space".
void TestLookupX11::realKeysSelectRows_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("keys");   // xdotool key names
  QTest::addColumn<QString>("found");  // "row postal number" after the last key
  QTest::addColumn<QString>("after");
  const QString none = QStringLiteral("1 11000");
  QTest::newRow("n") << "eMesto"
                     << ""
                     << "n"
                     << "251 12242"
                     << "n";
  // Five presses in one run; the row is the one for "novi " with its blank, the same that the s of
  // the next case keeps.
  QTest::newRow("novi and a blank") << "eMesto"
                                    << ""
                                    << "n o v i space"
                                    << "643 21101"
                                    << "novi ";
  // The plus sign joins keys pressed together, so this is one press of s with Shift held.
  QTest::newRow("capital S after novi") << "eMesto"
                                        << "novi "
                                        << "shift+s"
                                        << "643 21101"
                                        << "novi S";
  QTest::newRow("Backspace") << "eMesto"
                             << "beo"
                             << "BackSpace" << none << "be";
  QTest::newRow("Delete") << "eMesto"
                          << "BANAT"
                          << "Delete"
                          << "880 23216"
                          << "BANAT";
  QTest::newRow("Down after HORGOS and a blank") << "eMesto"
                                                 << "HORGOS "
                                                 << "Down"
                                                 << "1009 24411"
                                                 << "HORGOS ";
  QTest::newRow("F3 after beog") << "eMesto"
                                 << "beog"
                                 << "F3" << none << "beog";
  // The text is the same before and after, so the test cannot wait for it and waits for the list
  // to leave row 1200.
  QTest::newRow("F11") << "eMesto"
                       << ""
                       << "F11"
                       << "124 11225"
                       << "";
  QTest::newRow("k") << "eOpstina"
                     << ""
                     << "k"
                     << "249 12240"
                     << "k";
  QTest::newRow("2 then 1") << "ePBroj"
                            << ""
                            << "2 1"
                            << "643 21101"
                            << "21";
  QTest::newRow("7 after 3826") << "ePBroj"
                                << "3826"
                                << "7"
                                << "1516 38267"
                                << "38267";
  // The edit is full and keeps 21101, but the key still looks up and finds nothing, so the list
  // goes from the parked row to row 1.
  QTest::newRow("a sixth digit") << "ePBroj"
                                 << "21101"
                                 << "1" << none << "21101";
  QTest::newRow("a letter") << "ePBroj"
                            << "2"
                            << "a" << none << "2";
}

void TestLookupX11::realKeysSelectRows() {
  QFETCH(QString, edit);
  QFETCH(QString, before);
  QFETCH(QString, keys);
  QFETCH(QString, found);
  QFETCH(QString, after);
  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  QVERIFY(target);
  target->setFocus(Qt::OtherFocusReason);
  // The focus may arrive a little later, and the keys go to whichever control has it, so the test
  // waits before it presses anything.
  QTRY_COMPARE(QApplication::focusWidget(), target);
  target->setText(before);
  target->setCursorPosition(before.size());
  TStringGrid* grid = m_window->sgSpisak;
  // The wait below compares with this same number; the two have to change together.
  grid->setRow(1200);

  // The list becomes one xdotool command: "2 1" gives key --delay 30 2 1, two presses with 30
  // milliseconds between them.
  QVERIFY(runXdotool(
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
      keys.split(QLatin1Char(' '))));
  // The keys arrive through the event loop; the edit's text shows when.
  if (after != before)
    QTRY_COMPARE(target->text(), after);
  else
    QTRY_VERIFY(grid->Row() != 1200);
  // Handles events still waiting, such as the release of the last key, before the final row is
  // read.
  QCoreApplication::processEvents();
  QCOMPARE(QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->cellText(grid->Row(), 1)), found);
  // When the text was not expected to change, the wait above looked at the row alone, so this is
  // the check that a refused key, such as the letter in the postal edit, left no trace.
  QCOMPARE(target->text(), after);
}

// The application object must exist before initTestCase runs, which asks for the platform name and
// creates the window through it.
int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLookupX11 test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_x11.moc"

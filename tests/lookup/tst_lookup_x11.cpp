// The lookup driven by a real keyboard: xdotool presses keys on a real X
// server (run under tests/tools/with-xvfb.sh), and the keys go the whole
// way through the server, the toolkit and the edit into the lookup.

#include <QClipboard>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

class TestLookupX11 : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void realKeysSelectRows_data();
  void realKeysSelectRows();
  void keyWithControlCharacterRaisesNothing();
  void realPaste_data();
  void realPaste();

 private:
  // Focuses `edit`, fills it with `before` (selected whole when `selectAll`)
  // and puts row 1200 in the grid.
  TLabeledEdit* prepare(const QString& edit, const QString& before, bool selectAll);
  // Presses `keys` with xdotool and waits until the edit has had the release
  // of the last one, `last`: then every key has been handled.
  static void press(TLabeledEdit* edit, const QString& keys, int last);

  TFQEL* m_window = nullptr;  // owned by the application
};

namespace {

// Counts the releases of one key that reach a widget.
class ReleaseCounter : public QObject {
 public:
  ReleaseCounter(QObject* target, int key) : m_key(key) { target->installEventFilter(this); }
  int count() const { return m_count; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == m_key && !key->isAutoRepeat()) ++m_count;
    }
    return false;
  }

 private:
  int m_key;
  int m_count = 0;
};

QString rowAndNumber(TStringGrid* grid) {
  return QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->cellText(grid->Row(), 1));
}

}  // namespace

void TestLookupX11::initTestCase() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    QSKIP("needs an X server: run under with-xvfb.sh");
  // The US keyboard with a Clear key of its own: left to xdotool, Clear
  // would go on a borrowed key code whose mapping it takes back at once.
  QProcess xkbcomp;
  xkbcomp.start(QStringLiteral("xkbcomp"),
                {QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("-"),
                 QString::fromLocal8Bit(qgetenv("DISPLAY"))});
  xkbcomp.write(R"xkb(xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols { include "pc+us+inet(evdev)" key <I120> { [ Clear ] }; };
  };)xkb");
  xkbcomp.closeWriteChannel();
  QVERIFY(xkbcomp.waitForFinished(10000));
  QCOMPARE(xkbcomp.exitCode(), 0);
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  m_window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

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
  QTest::newRow("novi and a blank") << "eMesto"
                                    << ""
                                    << "n o v i space"
                                    << "643 21101"
                                    << "novi ";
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
  QTRY_COMPARE(QApplication::focusWidget(), target);
  target->setText(before);
  target->setCursorPosition(before.size());
  TStringGrid* grid = m_window->sgSpisak;
  grid->setRow(1200);

  QProcess xdotool;
  xdotool.start(
      QStringLiteral("xdotool"),
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
          keys.split(QLatin1Char(' ')));
  QVERIFY(xdotool.waitForFinished(10000));
  QCOMPARE(xdotool.exitCode(), 0);
  // The keys arrive through the event loop; the edit's text shows when.
  if (after != before)
    QTRY_COMPARE(target->text(), after);
  else
    QTRY_VERIFY(grid->Row() != 1200);
  QCoreApplication::processEvents();
  QCOMPARE(QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->cellText(grid->Row(), 1)), found);
  QCOMPARE(target->text(), after);
}

TLabeledEdit* TestLookupX11::prepare(const QString& edit, const QString& before, bool selectAll) {
  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  if (!target) return nullptr;
  target->setFocus(Qt::OtherFocusReason);
  target->setText(before);
  if (selectAll)
    target->selectAll();
  else
    target->setCursorPosition(before.size());
  m_window->sgSpisak->setRow(1200);
  return target;
}

void TestLookupX11::press(TLabeledEdit* edit, const QString& keys, int last) {
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  ReleaseCounter released(edit, last);
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                            QStringLiteral("30")} +
                    keys.split(QLatin1Char(' ')));
  QVERIFY(xdotool.waitForFinished(10000));
  QCOMPARE(xdotool.exitCode(), 0);
  QTRY_COMPARE(released.count(), 1);
}

void TestLookupX11::keyWithControlCharacterRaisesNothing() {
  // X gives Clear the character 0x0b; it is no character key and not in the
  // key table, so after "k" found row 249 it stays.
  TLabeledEdit* edit = prepare(QStringLiteral("eOpstina"), QString(), false);
  QVERIFY(edit);
  press(edit, QStringLiteral("k Clear"), Qt::Key_Delete);  // as Qt reports Clear
  if (QTest::currentTestFailed()) return;
  QCOMPARE(rowAndNumber(m_window->sgSpisak), QStringLiteral("249 12240"));
  QCOMPARE(edit->text(), QStringLiteral("k"));
}

void TestLookupX11::realPaste_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");  // selected whole
  QTest::addColumn<QString>("clip");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("selectedAfter");
  QTest::newRow("word into the postal number")
      << "ePBroj"
      << "0"
      << "novi"
      << "ctrl+v"
      << "0"
      << "0";
  QTest::newRow("digits and a letter into the postal number")
      << "ePBroj"
      << "0"
      << "12a"
      << "shift+Insert"
      << "0"
      << "0";
  QTest::newRow("digits into the postal number") << "ePBroj"
                                                 << "0"
                                                 << "2110199"
                                                 << "ctrl+v"
                                                 << "21101"
                                                 << "";
  QTest::newRow("place") << "eMesto"
                         << "beo"
                         << "novi sad"
                         << "ctrl+v"
                         << "novi sad"
                         << "";
  QTest::newRow("municipality") << "eOpstina"
                                << "k"
                                << "Kucevo 1"
                                << "shift+Insert"
                                << "Kucevo 1"
                                << "";
}

void TestLookupX11::realPaste() {
  QFETCH(QString, edit);
  QFETCH(QString, before);
  QFETCH(QString, clip);
  QFETCH(QString, keys);
  QFETCH(QString, after);
  QFETCH(QString, selectedAfter);
  QApplication::clipboard()->setText(clip);
  TLabeledEdit* target = prepare(edit, before, true);
  QVERIFY(target);
  press(target, keys, keys.startsWith(QLatin1String("ctrl")) ? Qt::Key_V : Qt::Key_Insert);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(target->text(), after);
  QCOMPARE(target->selectedText(), selectedAfter);
  // A change through the clipboard raises no key event: no lookup.
  QCOMPARE(m_window->sgSpisak->Row(), 1200);
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TestLookupX11 test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_x11.moc"

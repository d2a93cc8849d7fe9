// Real X input that raises no lookup: X's Clear key, which carries a
// control character, and pastes through the clipboard, which reach the
// edits' text but raise no key event. xdotool presses the keys on a real X
// server (run under tests/tools/with-xvfb.sh); a paste into the
// postal-number edit that holds anything but digits is refused whole.

#include <QClipboard>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"
#include "xdotool_run.h"

class TestLookupX11Quiet : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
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

void TestLookupX11Quiet::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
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

TLabeledEdit* TestLookupX11Quiet::prepare(const QString& edit, const QString& before,
                                          bool selectAll) {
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

void TestLookupX11Quiet::press(TLabeledEdit* edit, const QString& keys, int last) {
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  ReleaseCounter released(edit, last);
  QVERIFY(runXdotool(
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
      keys.split(QLatin1Char(' '))));
  QTRY_COMPARE(released.count(), 1);
}

void TestLookupX11Quiet::keyWithControlCharacterRaisesNothing() {
  // X gives Clear the character 0x0b; it is no character key and not in the
  // key table, so after "k" found row 249 it stays.
  TLabeledEdit* edit = prepare(QStringLiteral("eOpstina"), QString(), false);
  QVERIFY(edit);
  press(edit, QStringLiteral("k Clear"), Qt::Key_Delete);  // as Qt reports Clear
  if (QTest::currentTestFailed()) return;
  QCOMPARE(rowAndNumber(m_window->sgSpisak), QStringLiteral("249 12240"));
  QCOMPARE(edit->text(), QStringLiteral("k"));
}

void TestLookupX11Quiet::realPaste_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");  // selected whole
  QTest::addColumn<QString>("clip");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("selectedAfter");
  QTest::newRow("word into the postal number") << "ePBroj"
                                               << "0"
                                               << "novi"
                                               << "ctrl+v"
                                               << "0"
                                               << "0";
  QTest::newRow("digits and a letter into the postal number") << "ePBroj"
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

void TestLookupX11Quiet::realPaste() {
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
  TestLookupX11Quiet test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_x11_quiet.moc"

// Keys that raise no key event of an edit, and text changed through the
// clipboard, never look anything up: the list keeps the row it stood on,
// while the edit still does what the key does to its text.

#include <QClipboard>
#include <QTest>

#include "application_policy.h"
#include "key_press.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

// Any lookup would show as a move away from here, even one that finds nothing, since that goes to
// row 1.
constexpr int kParkedRow = 1200;

}  // namespace

// Both tests start from prepare(), which leaves a known text, selection, clipboard and row. One
// then sends a key, the other calls the edit's paste directly, and both expect the row to be the
// parked one still.
class TestLookupQuietKeys : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void keyLeavesTheRow_data();
  void keyLeavesTheRow();
  void pasteCallLeavesTheRow_data();
  void pasteCallLeavesTheRow();

 private:
  // Focuses `name`, gives it `before` all selected, puts `clipboard` on the
  // clipboard and parks the list; returns the edit.
  TLabeledEdit* prepare(const QString& name, const QString& before, const QString& clipboard);

  TFQEL* m_window = nullptr;  // owned by the application
};

void TestLookupQuietKeys::initTestCase() {
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

// A wrong name ends the program through qFatal, so callers can use the result unchecked. The list
// is parked last, after the changes of text and clipboard, so that none of them can disturb the
// starting row.
TLabeledEdit* TestLookupQuietKeys::prepare(const QString& name, const QString& before,
                                           const QString& clipboard) {
  auto* edit = m_window->findChild<TLabeledEdit*>(name);
  if (!edit) qFatal("no edit %s", qPrintable(name));
  edit->setFocus(Qt::OtherFocusReason);
  edit->setText(before);
  // With everything selected, copy and cut take the whole text and a paste replaces it: "novi"
  // becomes "SAD", not "noviSAD". In the postal edit 38267 takes the place of 21 and so fits into
  // five digits.
  edit->selectAll();
  QApplication::clipboard()->setText(clipboard);
  m_window->sgSpisak->setRow(kParkedRow);
  return edit;
}

// Text and clipboard together show what a key did. Copy changes just the clipboard, cut changes
// both, paste just the text, and the other keys leave both alone.
void TestLookupQuietKeys::keyLeavesTheRow_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<KeyPress>("key");
  QTest::addColumn<QString>("after");      // the edit's text; "novi" (or "21") was selected
  QTest::addColumn<QString>("clipboard");  // afterwards; "SAD" (or "38267") before

  const int shift = Qt::ShiftModifier;
  const int ctrl = Qt::ControlModifier;
  const int alt = Qt::AltModifier;
  struct Case {
    const char* name;
    KeyPress key;
    const char* after;
    const char* clipboard;
  };
  const QList<Case> cases = {
      {"Shift alone", named(Qt::Key_Shift, shift), "novi", "SAD"},
      {"Ctrl alone", named(Qt::Key_Control, ctrl), "novi", "SAD"},
      {"Alt alone", named(Qt::Key_Alt, alt), "novi", "SAD"},
      {"Caps Lock", named(Qt::Key_CapsLock), "novi", "SAD"},
      {"Num Lock", named(Qt::Key_NumLock), "novi", "SAD"},
      {"Insert", named(Qt::Key_Insert), "novi", "SAD"},
      {"F10", named(Qt::Key_F10), "novi", "SAD"},
      {"Alt+n", withText(Qt::Key_N, alt, "n"), "novi", "SAD"},
      {"Alt+Shift+N", withText(Qt::Key_N, alt | shift, "N"), "novi", "SAD"},
      {"Ctrl+C", withText(Qt::Key_C, ctrl, "\x03"), "novi", "novi"},
      {"Ctrl+X", withText(Qt::Key_X, ctrl, "\x18"), "", "novi"},
      {"Ctrl+V", withText(Qt::Key_V, ctrl, "\x16"), "SAD", "SAD"},
      {"Shift+Insert pastes", named(Qt::Key_Insert, shift), "SAD", "SAD"},
      {"Ctrl+I", withText(Qt::Key_I, ctrl, "\t"), "novi", "SAD"},
      {"Ctrl+M", withText(Qt::Key_M, ctrl, "\r"), "novi", "SAD"},
  };
  // Each of the 15 cases runs in both text edits, which makes 30 rows with names such as "eMesto
  // Ctrl+C".
  for (const QString edit : {"eMesto", "eOpstina"})
    for (const Case& c : cases)
      QTest::newRow(qPrintable(edit + ' ' + c.name))
          << edit << c.key << QString(c.after) << QString(c.clipboard);
  // The postal edit takes digits only: a pasted number goes in.
  QTest::newRow("ePBroj F10") << "ePBroj" << named(Qt::Key_F10) << "21"
                              << "38267";
  QTest::newRow("ePBroj Insert") << "ePBroj" << named(Qt::Key_Insert) << "21"
                                 << "38267";
  // The press carries the digit 2, which this edit would accept, yet the selected 21 has to stay
  // because Alt is held.
  QTest::newRow("ePBroj Alt+2") << "ePBroj" << withText(Qt::Key_2, alt, "2") << "21"
                                << "38267";
  QTest::newRow("ePBroj Ctrl+V") << "ePBroj" << withText(Qt::Key_V, ctrl, "\x16") << "38267"
                                 << "38267";
}

void TestLookupQuietKeys::keyLeavesTheRow() {
  QFETCH(QString, edit);
  QFETCH(KeyPress, key);
  QFETCH(QString, after);
  QFETCH(QString, clipboard);
  // The postal edit takes digits only, so it needs its own starting text and clipboard. Both must
  // match what the data rows expect for keys that change nothing.
  const bool postal = edit == QLatin1String("ePBroj");
  TLabeledEdit* target = prepare(edit, postal ? "21" : "novi", postal ? "38267" : "SAD");
  sendPress(target, key);
  QCOMPARE(m_window->sgSpisak->Row(), kParkedRow);
  QCOMPARE(target->text(), after);
  // For keys other than copy and cut this shows that the clipboard still holds what prepare() put
  // there.
  QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// The pasted texts are ones a lookup could find; 21101, for example, is a number in the directory.
// A lookup set off by the change of text would therefore leave the parked row.
void TestLookupQuietKeys::pasteCallLeavesTheRow_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("after");
  QTest::newRow("place") << "eMesto"
                         << "NOVI SAD"
                         << "NOVI SAD";
  QTest::newRow("municipality") << "eOpstina"
                                << "KUCEVO"
                                << "KUCEVO";
  QTest::newRow("postal number") << "ePBroj"
                                 << "21101"
                                 << "21101";
}

// No key event takes part here: the edit starts empty and its text changes through the call alone.
void TestLookupQuietKeys::pasteCallLeavesTheRow() {
  QFETCH(QString, edit);
  QFETCH(QString, clipboard);
  QFETCH(QString, after);
  TLabeledEdit* target = prepare(edit, QString(), clipboard);
  // prepare() has already filled the clipboard, which is where this call takes its text from.
  target->paste();
  QCOMPARE(target->text(), after);
  QCOMPARE(m_window->sgSpisak->Row(), kParkedRow);
}

// The application comes first, since the window, the clipboard and the policy all belong to a
// running application.
int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLookupQuietKeys test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_quiet_keys.moc"

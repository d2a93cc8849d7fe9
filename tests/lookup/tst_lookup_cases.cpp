// The incremental lookup as a user meets it: real key presses into the
// three edits of the main window, in the directory's start-up order. Each
// case gives the edit's text and caret before, the keys, and after every key
// the current row with its postal number; before each key the list is
// parked on another row, so a lookup that finds nothing shows as row 1.

#include <QTest>

#include "application_policy.h"
#include "key_press.h"
#include "row_probe.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

// The row the list stands on before each key: no case expects it.
constexpr int kParkedRow = 1200;

}  // namespace

// Qt Test runs initTestCase once, then keysSelectRows once for each row that keysSelectRows_data
// adds. The cases share one window and one probe, so each case sets the focus, text, caret and
// grid row itself and relies on nothing an earlier case left behind.
class TestLookupCases : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void keysSelectRows_data();
  void keysSelectRows();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
  // Made once the window exists and armed again before every key, so what it reports belongs to
  // that key alone.
  RowProbe* m_probe = nullptr;
};

// The window must be created before the probe, which is built on it, and must be active because
// the cases check which control has the focus. When a check here fails, Qt Test runs none of the
// cases.
void TestLookupCases::initTestCase() {
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  m_probe = new RowProbe(m_window);
}

// The columns must stand in the order in which `add` streams its values and carry the names that
// keysSelectRows fetches. `keys` and `rows` need the same length, one expected row for each key.
void TestLookupCases::keysSelectRows_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("caret");      // -1: at the end
  QTest::addColumn<int>("selection");  // characters selected from the caret on
  QTest::addColumn<KeyPresses>("keys");
  QTest::addColumn<QStringList>("rows");  // "row postal number" after each key
  QTest::addColumn<QString>("after");

  // Going through a function lets a case write its keys and rows as braced lists, which cannot
  // stand as operands of <<.
  const auto add = [](const char* name, const QString& edit, const QString& before, int caret,
                      int selection, const KeyPresses& keys, const QStringList& rows,
                      const QString& after) {
    QTest::newRow(name) << edit << before << caret << selection << keys << rows << after;
  };
  const QString place = QStringLiteral("eMesto");
  const QString municipality = QStringLiteral("eOpstina");
  const QString postal = QStringLiteral("ePBroj");
  // A hit on the first row reads the same as a miss. Both differ from the parked row, so a key
  // that starts no lookup at all still fails the case.
  const QString none = QStringLiteral("1 11000");  // what a lookup that finds nothing shows

  add("n into the empty place edit", place, "", -1, 0, typed("n"), {"251 12242"}, "n");
  add("b into the empty place edit", place, "", -1, 0, typed("b"), {"1 11000"}, "b");
  add("k into the empty municipality edit", municipality, "", -1, 0, typed("k"), {"249 12240"},
      "k");
  // Both "novi " and "novi s" lead to row 643; the next case types a capital S and expects the
  // same, so letter case does not matter.
  add("blank after novi, then s", place, "novi", -1, 0, typed(" s"), {"643 21101", "643 21101"},
      "novi s");
  add("blank after novi, then S", place, "novi", -1, 0, typed(" S"), {"643 21101", "643 21101"},
      "novi S");
  add("Backspace after beo", place, "beo", -1, 0, {named(Qt::Key_Backspace)}, {none}, "be");
  add("Delete at the end of BANAT", place, "BANAT", -1, 0, {named(Qt::Key_Delete)}, {"880 23216"},
      "BANAT");
  // Here the key removes the B, while at the end of the text it removes nothing. Both cases expect
  // row 880, so neither the caret nor the shortened text decides what is found.
  add("Delete at the start of BANAT", place, "BANAT", 0, 0, {named(Qt::Key_Delete)}, {"880 23216"},
      "ANAT");
  add("Down after HORGOS and a blank", place, "HORGOS ", -1, 0, {named(Qt::Key_Down)},
      {"1009 24411"}, "HORGOS ");
  // Without the blank the same key finds nothing, where "HORGOS " led to row 1009.
  add("Down after HORGOS", place, "HORGOS", -1, 0, {named(Qt::Key_Down)}, {none}, "HORGOS");
  add("F3 after beog", place, "beog", -1, 0, {named(Qt::Key_F3)}, {"1 11000"}, "beog");
  add("F1 into the empty place edit", place, "", -1, 0, {named(Qt::Key_F1)}, {"118 11213"}, "");
  add("F11 into the empty place edit", place, "", -1, 0, {named(Qt::Key_F11)}, {"124 11225"}, "");
  add("F11 into the empty municipality edit", municipality, "", -1, 0, {named(Qt::Key_F11)},
      {"7 11050"}, "");
  add("F12 after novi", place, "novi", -1, 0, {named(Qt::Key_F12)}, {none}, "novi");
  add("F13 after novi", place, "novi", -1, 0, {named(Qt::Key_F13)}, {none}, "novi");
  add("Shift+Down after HORGOS and a blank", place, "HORGOS ", -1, 0,
      {named(Qt::Key_Down, Qt::ShiftModifier)}, {"1009 24411"}, "HORGOS ");
  add("Ctrl+Delete at the end of BANAT", place, "BANAT", -1, 0,
      {named(Qt::Key_Delete, Qt::ControlModifier)}, {"880 23216"}, "BANAT");
  // Qt reports Shift+Tab as Key_Backtab, so the case sends that key and not Key_Tab.
  add("Shift+Tab after novi", place, "novi", -1, 0,
      {withText(Qt::Key_Backtab, Qt::ShiftModifier, QString())}, {none}, "novi");
  add("Ctrl+A after novi", place, "novi", -1, 0, {withText(Qt::Key_A, Qt::ControlModifier, "\x01")},
      {none}, "novi");
  // Keypad digits are the ordinary digit keys with the keypad modifier. The first digit alone
  // finds nothing, although 21101 begins with 2; the second makes 21 and finds row 643.
  add("keypad 2 then 1", postal, "", -1, 0,
      {withText(Qt::Key_2, Qt::KeypadModifier, "2"), withText(Qt::Key_1, Qt::KeypadModifier, "1")},
      {none, "643 21101"}, "21");
  add("keypad End with Num Lock off", postal, "21", -1, 0, {named(Qt::Key_End, Qt::KeypadModifier)},
      {none}, "21");
  add("Backspace in the postal edit", postal, "21", -1, 0, {named(Qt::Key_Backspace)}, {none}, "2");
  add("Delete in the postal edit", postal, "21", 0, 0, {named(Qt::Key_Delete)}, {none}, "1");

  add("2 then 1 into the postal edit", postal, "0", -1, 0, typed("21"), {none, "643 21101"},
      "021");  // the value is 21: the zero goes when the edit loses the focus
  add("2 then 1 into the emptied postal edit", postal, "", -1, 0, typed("21"), {none, "643 21101"},
      "21");
  add("1 as the first digit", postal, "0", -1, 0, typed("1"), {none}, "01");
  add("7 after 3826", postal, "3826", -1, 0, typed("7"), {"1516 38267"}, "38267");
  add("1 after 007", postal, "007", -1, 0, typed("1"), {none}, "0071");
  add("1 after 007 typed from empty", postal, "", -1, 0, typed("0071"), {none, none, none, none},
      "0071");
  // The edit stays at five digits, but the refused key still counts as a lookup: the list goes to
  // row 1 and does not stay parked.
  add("a sixth digit", postal, "11000", -1, 0, typed("0"), {none}, "11000");
  add("a letter into the postal edit", postal, "2", -1, 0, typed("a"), {none}, "2");
  // The rows fit a lookup that puts the key at the end of the old text, wherever the caret is. The
  // first 1 makes 2110 into 21101, row 643, while the edit shows 21110. The second gives six
  // digits, 211101, and finds nothing, while the edit drops its last digit and shows 21111.
  add("a digit into the middle pushes the last out", postal, "2110", 1, 0, typed("11"),
      {"643 21101", none}, "21111");

  // The selection does not count for the lookup either: n is looked up as "beon" and finds
  // nothing, while the edit replaces beo and shows "n". The e then makes "ne", which is row 251.
  add("n typed over the selected beo", place, "beo", 0, 3, typed("ne"), {none, "251 12242"}, "ne");
  add("n typed in the middle of beo", place, "beo", 1, 0, typed("n"), {none}, "bneo");
  add("e with a diacritic into the place edit", place, "", -1, 0, typed(QString::fromUtf8("é")),
      {none}, QString::fromUtf8("é"));
  add("c with a caron after nov", place, "nov", -1, 0, typed(QString::fromUtf8("č")), {none},
      QString::fromUtf8("novč"));
  add("e with a diacritic into the municipality edit", municipality, "", -1, 0,
      typed(QString::fromUtf8("É")), {none}, QString::fromUtf8("É"));
  add("e with a diacritic into the postal edit", postal, "2", -1, 0, typed(QString::fromUtf8("é")),
      {none}, "2");

  // The longest place has 26 characters and the longest municipality 23.
  add("the 26th character of a place", place, "kelebija (granicni prelaz", -1, 0, typed(") "),
      {"971 24205", none}, "kelebija (granicni prelaz) ");
  // The text already has 22 characters. The bracket is the 23rd and completes a name, row 1260;
  // the x makes 24, longer than any municipality.
  add("the 23rd character of a municipality", municipality, "kragujevac (stari grad", -1, 0,
      typed(")x"), {"1260 34000", none}, "kragujevac (stari grad)x");

  // Ten keys that never find a row, in every edit.
  const QList<QPair<const char*, int>> neverMatch = {{"Enter", Qt::Key_Return},
                                                     {"Tab", Qt::Key_Tab},
                                                     {"Esc", Qt::Key_Escape},
                                                     {"Page Up", Qt::Key_PageUp},
                                                     {"Page Down", Qt::Key_PageDown},
                                                     {"Home", Qt::Key_Home},
                                                     {"End", Qt::Key_End},
                                                     {"Left", Qt::Key_Left},
                                                     {"Up", Qt::Key_Up},
                                                     {"Right", Qt::Key_Right}};
  // Each edit starts with a text that further typing could complete, so a miss comes from the key
  // and not from the text.
  const QList<QPair<QString, QString>> edits = {
      {place, "novi"}, {municipality, "kuc"}, {postal, "21"}};
  for (const auto& [editName, text] : edits) {
    for (const auto& [keyName, key] : neverMatch) {
      const QByteArray name =
          QStringLiteral("%1 %2 after %3").arg(keyName, editName, text).toUtf8();
      // Caret 1 lies inside each of the three texts, so Left, Right, Home and End have room to
      // move it and the focus stays in the edit.
      add(name.constData(), editName, text, 1, 0, {named(key)}, {none}, text);
    }
  }
}

// For every key the list is parked, the probe armed and the key sent, and then the row, the order
// of repaint and text change are checked. Text and focus are compared once, after the last key.
void TestLookupCases::keysSelectRows() {
  QFETCH(QString, edit);
  QFETCH(QString, before);
  QFETCH(int, caret);
  QFETCH(int, selection);
  QFETCH(KeyPresses, keys);
  QFETCH(QStringList, rows);
  QFETCH(QString, after);
  // The loop reads rows[i] for every key, so a shorter list would be read past its end.
  QCOMPARE(keys.size(), rows.size());

  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  QVERIFY(target);
  target->setFocus(Qt::OtherFocusReason);
  target->setText(before);
  // The expected rows build on this text, so the edit must have taken it whole.
  QCOMPARE(target->text(), before);
  // The caret is placed after setText, which moves it. A caret of -1 becomes the length of the
  // text: 3 for "beo".
  if (selection > 0)
    target->setSelection(caret, selection);
  else
    target->setCursorPosition(caret < 0 ? before.size() : caret);

  TStringGrid* grid = m_window->sgSpisak;
  for (int i = 0; i < keys.size(); ++i) {
    grid->setRow(kParkedRow);
    QCOMPARE(grid->Row(), kParkedRow);
    // Armed after the parking, so that what the probe saw of the previous key is gone.
    m_probe->arm();
    sendPress(target, keys[i]);
    const QString found =
        QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->cellText(grid->Row(), 1));
    QVERIFY2(found == rows[i], qPrintable(QStringLiteral("key %1 (%2): found %3, expected %4")
                                              .arg(i + 1)
                                              .arg(keys[i].describe(), found, rows[i])));
    // The list moved and repainted before the edit showed the key.
    QCOMPARE(m_probe->rowAtLastPaintBeforeText(), std::optional<int>(grid->Row()));
    // Keys such as F1 or Left change no text and leave this empty; there is then nothing to
    // compare.
    if (m_probe->rowWhenTextChanged()) QCOMPARE(*m_probe->rowWhenTextChanged(), grid->Row());
  }
  QCOMPARE(target->text(), after);
  // Nothing searches later on, when the edit has applied the key.
  grid->setRow(kParkedRow);
  // Runs whatever the keys left in the event queue; a lookup put off until then would take the
  // list away from row 1200.
  QCoreApplication::processEvents();
  QCOMPARE(grid->Row(), kParkedRow);
  // The lookup never takes the focus; Tab, Enter and Down move it on to
  // the next control, Shift+Tab and Up back to the previous one.
  const QStringList order = {"eMesto", "eOpstina", "sgSpisak", "ePBroj"};
  // Looking at the last key is enough, because the cases with a key that moves the focus press
  // just that one key.
  const int last = keys.last().key;
  int step = 0;
  if (last == Qt::Key_Tab || last == Qt::Key_Return || last == Qt::Key_Down) step = 1;
  if (last == Qt::Key_Backtab || last == Qt::Key_Up) step = -1;
  // Adding the size before the remainder keeps the index from going negative. Up in eMesto gives
  // (0 - 1 + 4) % 4 = 3, ePBroj; Tab in ePBroj gives (3 + 1 + 4) % 4 = 0, eMesto.
  const QString focus = order[(order.indexOf(edit) + step + order.size()) % order.size()];
  QCOMPARE(QApplication::focusWidget()->objectName(), focus);
  // Esc and Enter are among the keys and must not close the window.
  QVERIFY(m_window->isVisible());
}

// The application object has to exist before the test, because initTestCase creates the window
// through it. The result of qExec becomes the exit code, which is 0 when nothing failed.
int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLookupCases test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_cases.moc"

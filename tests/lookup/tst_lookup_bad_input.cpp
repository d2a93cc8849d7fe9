// Whatever reaches the edits, keys of every kind with any modifiers and
// text, pasted texts of any content and keys held down, leaves the program
// running, the directory as it was, the list on a row of the directory and
// each edit within its limits.

#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

#include "application_policy.h"
#include "key_press.h"
#include "postal_directory.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

constexpr int kParkedRow = 1200;

// A press of any key: printable, Latin-1 and special keys, F1 to F35, with
// a random set of modifiers and a text that may not fit the key at all. The
// menu key is left out: it opens a context menu that waits for the user.
KeyPress randomPress(QRandomGenerator& random) {
  int key = 0;
  switch (random.bounded(4)) {
    case 0:
      key = random.bounded(0x20, 0x100);
      break;
    case 1:
      key = random.bounded(int(Qt::Key_Escape), int(Qt::Key_Direction_R) + 1);
      break;
    case 2:
      key = random.bounded(int(Qt::Key_F1), int(Qt::Key_F35) + 1);
      break;
    default:
      key = random.bounded(2) ? int(Qt::Key_unknown) : random.bounded(0x100, 0x0530);
  }
  if (key == Qt::Key_Menu) key = Qt::Key_Insert;
  const int modifierSets[] = {0,
                              Qt::ShiftModifier,
                              Qt::ControlModifier,
                              Qt::AltModifier,
                              Qt::ControlModifier | Qt::AltModifier,
                              Qt::KeypadModifier,
                              Qt::MetaModifier};
  const int modifiers = modifierSets[random.bounded(int(std::size(modifierSets)))];
  // Characters stay below the complex scripts, which need shaping support.
  QString text;
  switch (random.bounded(4)) {
    case 0:
      break;
    case 1:
      if (key < 0x0530) text = QChar(key).toLower();
      break;
    case 2:
      text = QChar(char16_t(random.bounded(0, 0x0530)));
      break;
    default:
      for (int i = random.bounded(2, 5); i > 0; --i)
        text += QChar(char16_t(random.bounded(1, 0x100)));
  }
  return {key, modifiers, text, random.bounded(5) == 0};
}

}  // namespace

class TestLookupBadInput : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void anyKeys_data();
  void anyKeys();
  void anyPaste_data();
  void anyPaste();
  void heldKeys_data();
  void heldKeys();
  void cleanup();

 private:
  TLabeledEdit* edit(const QString& name) const;
  // Fails when the edit's text breaks its limits or the list left the rows.
  void checkLimits(TLabeledEdit* target, const QString& step);

  TFQEL* m_window = nullptr;  // owned by the application
  Directory m_startOrder;
};

void TestLookupBadInput::initTestCase() {
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  m_startOrder = *APTTBROJ;
  QCOMPARE(m_startOrder.size(), std::size_t(1516));
}

void TestLookupBadInput::cleanup() {
  // Nothing the edits receive may touch the directory or close the window.
  QVERIFY(*APTTBROJ == m_startOrder);
  QCOMPARE(m_window->sgSpisak->RowCount(), 1516);
  QVERIFY(m_window->isVisible());
}

TLabeledEdit* TestLookupBadInput::edit(const QString& name) const {
  auto* found = m_window->findChild<TLabeledEdit*>(name);
  if (!found) qFatal("no edit %s", qPrintable(name));
  return found;
}

void TestLookupBadInput::checkLimits(TLabeledEdit* target, const QString& step) {
  const QString text = target->text();
  const QString where = step + QStringLiteral(": text \"%1\"").arg(text);
  if (target == m_window->ePBroj) {
    QVERIFY2(text.size() <= 5, qPrintable(where));
    for (const QChar ch : text) QVERIFY2(ch >= '0' && ch <= '9', qPrintable(where));
  } else {
    QVERIFY2(text.size() <= 64, qPrintable(where));
  }
  const int row = m_window->sgSpisak->Row();
  QVERIFY2(row >= 1 && row <= 1516, qPrintable(where + QStringLiteral(", row %1").arg(row)));
}

void TestLookupBadInput::anyKeys_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<quint32>("seed");
  for (const QString name : {"eMesto", "eOpstina", "ePBroj"})
    for (quint32 seed : {1u, 2u})
      QTest::newRow(qPrintable(QStringLiteral("%1 seed %2").arg(name).arg(seed))) << name << seed;
}

void TestLookupBadInput::anyKeys() {
  QFETCH(QString, edit);
  QFETCH(quint32, seed);
  QRandomGenerator random(seed);
  TLabeledEdit* target = this->edit(edit);
  for (int i = 0; i < 3000; ++i) {
    const KeyPress press = randomPress(random);
    sendPress(target, press);
    checkLimits(target, QStringLiteral("press %1, %2").arg(i).arg(press.describe()));
    if (QTest::currentTestFailed()) return;
  }
}

void TestLookupBadInput::anyPaste_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<int>("length");  // of the edit's text afterwards, starting empty
  const QString longText = QStringLiteral("NOVI SAD ").repeated(40);
  const QString control = QStringLiteral("A\tB\r\nC\x01\x7f").repeated(20);
  const QString accented = QString::fromUtf8("ČAČAK ŠABAC ĐURĐEVO ŽABALJ ");
  for (const QString name : {"eMesto", "eOpstina"}) {
    QTest::newRow(qPrintable(name + " long")) << name << longText << 64;
    QTest::newRow(qPrintable(name + " control characters")) << name << control << 64;
    QTest::newRow(qPrintable(name + " non-ASCII")) << name << accented << int(accented.size());
    QTest::newRow(qPrintable(name + " empty")) << name << QString() << 0;
  }
  QTest::newRow("ePBroj long") << "ePBroj" << QStringLiteral("2110").repeated(50) << 5;
  // Anything but digits refuses the whole paste.
  QTest::newRow("ePBroj letters and digits") << "ePBroj" << QStringLiteral("N1S 1\t8\n0") << 0;
  QTest::newRow("ePBroj non-ASCII") << "ePBroj" << accented << 0;
  QTest::newRow("ePBroj empty") << "ePBroj" << QString() << 0;
}

void TestLookupBadInput::anyPaste() {
  QFETCH(QString, edit);
  QFETCH(QString, clipboard);
  QFETCH(int, length);
  TLabeledEdit* target = this->edit(edit);
  const QList<KeyPress> pastes = {withText(Qt::Key_V, Qt::ControlModifier, "\x16"),
                                  named(Qt::Key_Insert, Qt::ShiftModifier)};
  for (const KeyPress& paste : pastes) {
    target->setFocus(Qt::OtherFocusReason);
    target->clear();
    m_window->sgSpisak->setRow(kParkedRow);
    QApplication::clipboard()->setText(clipboard);
    sendPress(target, paste);
    checkLimits(target, paste.describe());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(target->text().size(), length);
    QCOMPARE(m_window->sgSpisak->Row(), kParkedRow);  // a paste looks nothing up
  }
}

void TestLookupBadInput::heldKeys_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");
  QTest::addColumn<KeyPress>("key");
  QTest::addColumn<QString>("after");
  QTest::newRow("a held in the place edit") << "eMesto"
                                            << "" << typed("a").first() << QString(64, QChar('a'));
  QTest::newRow("Backspace held in the municipality edit")
      << "eOpstina"
      << "kucevo" << named(Qt::Key_Backspace) << "";
  QTest::newRow("3 held in the postal edit") << "ePBroj"
                                             << "0" << typed("3").first() << "03333";
  QTest::newRow("Delete held in the postal edit") << "ePBroj"
                                                  << "21101" << named(Qt::Key_Delete) << "21101";
}

void TestLookupBadInput::heldKeys() {
  QFETCH(QString, edit);
  QFETCH(QString, before);
  QFETCH(KeyPress, key);
  QFETCH(QString, after);
  TLabeledEdit* target = this->edit(edit);
  target->setFocus(Qt::OtherFocusReason);
  target->setText(before);
  target->setCursorPosition(before.size());
  KeyPress repeat = key;
  repeat.autoRepeat = true;
  QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key.key), key.text,
                      Qt::KeyboardModifiers(key.modifiers));
  for (int i = 0; i < 100; ++i) {
    // Every repetition looks up again: the list leaves the parked row.
    m_window->sgSpisak->setRow(kParkedRow);
    sendPress(target, repeat);
    QVERIFY2(m_window->sgSpisak->Row() != kParkedRow, qPrintable(QString::number(i)));
    checkLimits(target, QStringLiteral("repetition %1").arg(i));
    if (QTest::currentTestFailed()) return;
  }
  QTest::sendKeyEvent(QTest::Release, target, Qt::Key(key.key), key.text,
                      Qt::KeyboardModifiers(key.modifiers));
  QCOMPARE(target->text(), after);
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLookupBadInput test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_bad_input.moc"

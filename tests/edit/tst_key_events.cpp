// The key event of TLabeledEdit driven by real key presses: when it runs,
// what it sees, which presses raise it, and what the edit does with the
// code the handler leaves.

#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "tlabelededit.h"

namespace {

struct Seen {
  int code;
  QString text;  // the edit's text while the handler runs
};

}  // namespace

class TestKeyEvents : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void handlerRunsBeforeTheKey_data();
  void handlerRunsBeforeTheKey();
  void autoRepeatRaisesAgain();
  void clipboardKeysRaiseNothingAndWork();
  void pasteRaisesNothing();
  void handlerLeavingZeroSwallows_data();
  void handlerLeavingZeroSwallows();
  void handlerChangingTheCode();
  void altLetterTypesNothing();
  void composedCharacterRaisesTheEvent();
  void plainEditHoldsAtMost64_data();
  void plainEditHoldsAtMost64();
  void everyKeyWithEveryModifierIsSafe();

 private:
  QWidget* m_window = nullptr;
  TLabeledEdit* m_edit = nullptr;
  QList<Seen> m_seen;
  int m_otherSenders = 0;  // events raised with a sender other than m_edit
  int m_replacement = -1;  // code the handler leaves; -1 keeps the code
};

void TestKeyEvents::init() {
  m_window = new QWidget;
  m_edit = new TLabeledEdit(m_window);
  m_edit->setObjectName("eMesto");
  m_edit->setEditLabelCaption("Mesto:");
  m_edit->SetBounds(112, 24, 120, 21);
  m_seen.clear();
  m_otherSenders = 0;
  m_replacement = -1;
  m_edit->OnKeyDown = [this](TLabeledEdit* sender, int& key) {
    if (sender != m_edit) ++m_otherSenders;
    m_seen.append({key, sender->text()});
    if (m_replacement >= 0) key = m_replacement;
  };
}

void TestKeyEvents::cleanup() {
  delete m_window;
  QCOMPARE(m_otherSenders, 0);  // every event named its own edit as the sender
}

void TestKeyEvents::handlerRunsBeforeTheKey_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("after");
  const Qt::KeyboardModifiers none;
  QTest::newRow("small letter") << "nov" << int(Qt::Key_I) << none << "i" << int('i') << "novi";
  QTest::newRow("capital letter") << "nov" << int(Qt::Key_I)
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier) << "I" << int('I')
                                  << "novI";
  QTest::newRow("space") << "novi" << int(Qt::Key_Space) << none << " " << 32 << "novi ";
  QTest::newRow("keypad digit") << "2" << int(Qt::Key_1)
                                << Qt::KeyboardModifiers(Qt::KeypadModifier) << "1" << int('1')
                                << "21";
  QTest::newRow("backspace") << "beo" << int(Qt::Key_Backspace) << none << "\b" << 8 << "be";
  QTest::newRow("delete at end") << "BANAT" << int(Qt::Key_Delete) << none << "" << 46 << "BANAT";
  QTest::newRow("left") << "ab" << int(Qt::Key_Left) << none << "" << 37 << "ab";
  QTest::newRow("F3") << "beog" << int(Qt::Key_F3) << none << "" << 114 << "beog";
  QTest::newRow("ctrl+A") << "beo" << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                          << "\x01" << 1 << "beo";
}

void TestKeyEvents::handlerRunsBeforeTheKey() {
  QFETCH(QString, before);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, typed);
  QFETCH(int, code);
  QFETCH(QString, after);
  m_edit->setText(before);
  QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key(key), typed, modifiers);
  QCOMPARE(m_seen.size(), 1);
  QCOMPARE(m_seen[0].code, code);
  QCOMPARE(m_seen[0].text, before);
  QCOMPARE(m_edit->text(), after);
}

void TestKeyEvents::autoRepeatRaisesAgain() {
  for (int i = 0; i < 3; ++i)
    QTest::sendKeyEvent(QTest::Press, m_edit, Qt::Key_A, 'a', Qt::NoModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
  QApplication::sendEvent(m_edit, &repeat);
  QTest::sendKeyEvent(QTest::Release, m_edit, Qt::Key_A, 'a', Qt::NoModifier);
  QCOMPARE(m_seen.size(), 4);
  QCOMPARE(m_seen[3].text, QString("aaa"));
  QCOMPARE(m_edit->text(), QString("aaaa"));
}

void TestKeyEvents::clipboardKeysRaiseNothingAndWork() {
  m_edit->setText("BEOGRAD");
  m_edit->selectAll();
  QTest::keyClick(m_edit, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QString("BEOGRAD"));
  QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(m_edit->text(), QString());
  QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_edit->text(), QString("BEOGRADBEOGRAD"));
  QVERIFY(m_seen.isEmpty());
}

void TestKeyEvents::pasteRaisesNothing() {
  QApplication::clipboard()->setText("NIS");
  QTest::keyClick(m_edit, Qt::Key_Insert, Qt::ShiftModifier);
  m_edit->paste();
  QCOMPARE(m_edit->text(), QString("NISNIS"));
  QVERIFY(m_seen.isEmpty());
}

void TestKeyEvents::handlerLeavingZeroSwallows_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  QTest::newRow("letter") << int(Qt::Key_N) << "beo";
  QTest::newRow("backspace") << int(Qt::Key_Backspace) << "beo";
  QTest::newRow("left") << int(Qt::Key_Left) << "beo";
}

void TestKeyEvents::handlerLeavingZeroSwallows() {
  QFETCH(int, key);
  QFETCH(QString, expected);
  m_edit->setText("beo");
  m_replacement = 0;
  QTest::keyClick(m_edit, Qt::Key(key));
  QCOMPARE(m_seen.size(), 1);
  QCOMPARE(m_edit->text(), expected);
  QCOMPARE(m_edit->cursorPosition(), 3);
}

void TestKeyEvents::handlerChangingTheCode() {
  m_edit->setText("be");
  m_replacement = 'O';
  QTest::keyClick(m_edit, Qt::Key_N);
  QCOMPARE(m_edit->text(), QString("beO"));
  m_replacement = 8;
  QTest::keyClick(m_edit, Qt::Key_N);
  QCOMPARE(m_edit->text(), QString("be"));
  m_replacement = 1;  // no key stands for a control character: swallowed
  QTest::keyClick(m_edit, Qt::Key_N);
  QCOMPARE(m_edit->text(), QString("be"));
  QCOMPARE(m_seen.size(), 3);
}

void TestKeyEvents::altLetterTypesNothing() {
  m_edit->setText("nis");
  QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_F, "f", Qt::AltModifier);
  QCOMPARE(m_edit->text(), QString("nis"));
  QVERIFY(m_seen.isEmpty());
  // Windows reports AltGr as Ctrl+Alt: that types its character.
  QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_At, "@", Qt::ControlModifier | Qt::AltModifier);
  QCOMPARE(m_edit->text(), QString("nis@"));
  QCOMPARE(m_seen.size(), 1);
}

void TestKeyEvents::composedCharacterRaisesTheEvent() {
  m_edit->setText("n");
  QInputMethodEvent preedit(QString::fromUtf8("´"), {});
  QApplication::sendEvent(m_edit, &preedit);
  QVERIFY(m_seen.isEmpty());  // composing is no character yet
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("é"));
  QApplication::sendEvent(m_edit, &commit);
  QCOMPARE(m_seen.size(), 1);
  QCOMPARE(m_seen[0].code, 0xE9);
  QCOMPARE(m_seen[0].text, QString("n"));
  QCOMPARE(m_edit->text(), QString::fromUtf8("né"));
  m_replacement = 0;
  QApplication::sendEvent(m_edit, &commit);
  QCOMPARE(m_edit->text(), QString::fromUtf8("né"));
}

void TestKeyEvents::plainEditHoldsAtMost64_data() {
  QTest::addColumn<QString>("paste");
  QTest::addColumn<int>("length");
  QTest::newRow("long") << QString(200, QChar('A')) << 64;
  QTest::newRow("control characters") << QString("A\tB\r\nC\x01").repeated(20) << 64;
  QTest::newRow("non-ascii") << QString::fromUtf8("čćžšđ") << 5;
  QTest::newRow("empty") << QString() << 0;
}

void TestKeyEvents::plainEditHoldsAtMost64() {
  QFETCH(QString, paste);
  QFETCH(int, length);
  QApplication::clipboard()->setText(paste);
  QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_edit->text().size(), length);
  QTest::keyClicks(m_edit, QString(70, QChar('z')));
  QCOMPARE(m_edit->text().size(), 64);
  QCOMPARE(m_seen.size(), 70);  // refused characters raise the event all the same
}

void TestKeyEvents::everyKeyWithEveryModifierIsSafe() {
  m_edit->setText("beograd");
  QList<int> keys;
  for (int key = Qt::Key_Space; key <= Qt::Key_ydiaeresis; ++key) keys << key;
  for (int key = Qt::Key_Escape; key <= Qt::Key_F35; ++key) keys << key;
  const QList<Qt::KeyboardModifiers> modifiers{Qt::NoModifier,
                                               Qt::ShiftModifier,
                                               Qt::ControlModifier,
                                               Qt::AltModifier,
                                               Qt::ControlModifier | Qt::AltModifier,
                                               Qt::KeypadModifier};
  for (const Qt::KeyboardModifiers mods : modifiers) {
    for (const int key : keys) {
      const QString text = key <= Qt::Key_ydiaeresis ? QString(QChar(key).toLower()) : QString();
      QTest::sendKeyEvent(QTest::Press, m_edit, Qt::Key(key), text, mods);
      QTest::sendKeyEvent(QTest::Press, m_edit, Qt::Key(key), text, mods);  // held
      QTest::sendKeyEvent(QTest::Release, m_edit, Qt::Key(key), text, mods);
      QVERIFY(m_edit->text().size() <= 64);
    }
  }
  QVERIFY(m_seen.size() > keys.size());
}

QTEST_MAIN(TestKeyEvents)
#include "tst_key_events.moc"

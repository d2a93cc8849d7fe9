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
  void ctrlLettersGoByPosition();
  void severalCharactersInOnePress();
  void severalCharactersInOneCommit_data();
  void severalCharactersInOneCommit();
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

void TestKeyEvents::ctrlLettersGoByPosition() {
  // Ctrl with the keys of A, C, X, Z and V under a Cyrillic-only layout, as
  // X11 (keycode) and Windows (virtual-key code) report them.
  const auto ctrl = [this](char16_t cyrillic, quint32 keycode, char letter) {
    QKeyEvent press(QEvent::KeyPress, QChar(cyrillic).toUpper().unicode(), Qt::ControlModifier,
                    keycode, quint32(letter), 0, QString(QChar(cyrillic)));
    QApplication::sendEvent(m_edit, &press);
  };
  m_edit->setText("sabac ");
  ctrl(0x430, 38, 'A');  // selects all
  QCOMPARE(m_edit->selectedText(), QString("sabac "));
  ctrl(0x441, 54, 'C');  // copies
  QCOMPARE(QApplication::clipboard()->text(), QString("sabac "));
  ctrl(0x45F, 53, 'X');  // cuts
  QCOMPARE(m_edit->text(), QString());
  ctrl(0x455, 52, 'Z');  // undoes the cut
  QCOMPARE(m_edit->text(), QString("sabac "));
  m_edit->setCursorPosition(6);
  ctrl(0x432, 55, 'V');  // pastes
  QCOMPARE(m_edit->text(), QString("sabac sabac "));
  QCOMPARE(m_seen.size(), 2);
  QCOMPARE(m_seen[0].code, 1);
  QCOMPARE(m_seen[0].text, QString("sabac "));
  QCOMPARE(m_seen[1].code, 26);
  QCOMPARE(m_seen[1].text, QString());
}

void TestKeyEvents::severalCharactersInOnePress() {
  // As if typed one by one: each character raises the event before it goes in.
  for (const QChar ch : QString("novi s")) QTest::keyClick(m_edit, ch.toLatin1());
  const QList<Seen> oneByOne = m_seen;
  QCOMPARE(oneByOne.size(), 6);
  m_edit->clear();
  m_seen.clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "novi s", false, 6);
  QApplication::sendEvent(m_edit, &press);
  QCOMPARE(m_edit->text(), QString("novi s"));
  QCOMPARE(m_seen.size(), oneByOne.size());
  for (qsizetype i = 0; i < m_seen.size(); ++i) {
    QCOMPARE(m_seen[i].code, oneByOne[i].code);
    QCOMPARE(m_seen[i].text, oneByOne[i].text);
  }
}

void TestKeyEvents::severalCharactersInOneCommit_data() {
  QTest::addColumn<bool>("numeric");
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("replaced");  // characters before the caret that the commit replaces
  QTest::addColumn<QString>("commit");
  QTest::addColumn<QList<int>>("codes");
  QTest::addColumn<QStringList>("texts");  // the edit's text at each event
  QTest::addColumn<QString>("after");
  QTest::newRow("place") << false << "" << 0 << "novi s" << QList<int>{'n', 'o', 'v', 'i', ' ', 's'}
                         << QStringList{"", "n", "no", "nov", "novi", "novi "} << "novi s";
  QTest::newRow("postal number") << true << "" << 0 << "21101"
                                 << QList<int>{'2', '1', '1', '0', '1'}
                                 << QStringList{"", "2", "21", "211", "2110"} << "21101";
  QTest::newRow("letter refused between digits")
      << true << "" << 0 << "2a1" << QList<int>{'2', 'a', '1'} << QStringList{"", "2", "2"} << "21";
  QTest::newRow("replacing the last character")
      << false << "xyz" << 1 << "ab" << QList<int>{'a', 'b'} << QStringList{"xyz", "xya"} << "xyab";
  QTest::newRow("beyond latin-1") << false << "" << 0 << QString::fromUtf8("čž")
                                  << QList<int>{0xBF, 0xBF}
                                  << QStringList{"", QString::fromUtf8("č")}
                                  << QString::fromUtf8("čž");
}

void TestKeyEvents::severalCharactersInOneCommit() {
  QFETCH(bool, numeric);
  QFETCH(QString, before);
  QFETCH(int, replaced);
  QFETCH(QString, commit);
  QFETCH(QList<int>, codes);
  QFETCH(QStringList, texts);
  QFETCH(QString, after);
  if (numeric) m_edit->setPicture("99999");
  m_edit->setText(before);
  QInputMethodEvent event;
  event.setCommitString(commit, -replaced, replaced);
  QApplication::sendEvent(m_edit, &event);
  QList<int> seenCodes;
  QStringList seenTexts;
  for (const Seen& seen : m_seen) {
    seenCodes << seen.code;
    seenTexts << seen.text;
  }
  QCOMPARE(seenCodes, codes);
  QCOMPARE(seenTexts, texts);
  QCOMPARE(m_edit->text(), after);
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

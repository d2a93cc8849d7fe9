// The numeric picture "99999": the cleaning of any change, and the numeric
// edit ePBroj driven by key presses, pastes and focus changes.

#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "digit_picture.h"
#include "tlabelededit.h"

// The rules of the picture are tested twice: directly through the static functions clean and
// valueOf, and through a real edit that gets keys, input-method text, pastes and focus changes.
// The edit is made anew for each data row, so no text or selection carries over from one case to
// the next.
class TestDigitPicture : public QObject {
  Q_OBJECT
 private slots:
  void clean_data();
  void clean();
  void valueOf_data();
  void valueOf();
  void init();
  void cleanup();
  void startsShowingZero();
  void typing_data();
  void typing();
  void letterKeepsSelection();
  void composedCharacterRefused();
  void paste_data();
  void paste();
  void focusOutRewritesDigits_data();
  void focusOutRewritesDigits();
  void setValueStaysInPicture();
  void plainPictureDropsDigitRules();

 private:
  // The window is the parent of both edits and owns them. All three pointers are set again by init
  // before each run.
  QWidget* m_window = nullptr;
  TLabeledEdit* m_edit = nullptr;
  TLabeledEdit* m_other = nullptr;
};

void TestDigitPicture::clean_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("cleaned");
  QTest::addColumn<int>("newCaret");
  QTest::newRow("empty") << "" << 0 << "" << 0;
  QTest::newRow("digits kept") << "0123" << 4 << "0123" << 4;
  QTest::newRow("sixth at end dropped") << "123456" << 6 << "12345" << 5;
  // This is 12345 with a 9 inserted behind the 2. The cut is made at the end, so the 5 is lost,
  // and the caret stays at 3, right behind the new digit.
  QTest::newRow("inserted pushes last out") << "129345" << 3 << "12934" << 3;
  // The caret at 3 stands behind "1a2". One character before it is removed, so it moves to 2; the
  // b lies after it and doesn't count.
  QTest::newRow("letters removed") << "1a2b" << 3 << "12" << 2;
  QTest::newRow("controls and non-ascii") << QString::fromUtf8("\t4\n5č") << 5 << "45" << 2;
  // Unicode classes this character as a digit, so a general digit test would let it through. The
  // picture accepts 0 to 9 alone.
  QTest::newRow("arabic-indic digit is no digit") << QString(QChar(0x0663)) + "7" << 2 << "7" << 1;
}

void TestDigitPicture::clean() {
  QFETCH(QString, text);
  QFETCH(int, caret);
  QFETCH(QString, cleaned);
  QFETCH(int, newCaret);
  // Both arguments are changed in place: the text is cleaned and the caret is moved to fit it.
  DigitPicture::clean(text, caret);
  QCOMPARE(text, cleaned);
  QCOMPARE(caret, newCaret);
}

void TestDigitPicture::valueOf_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("zero") << "0" << 0;
  QTest::newRow("leading zeros") << "007" << 7;
  QTest::newRow("five digits") << "38267" << 38267;
  // Ten nines don't fit into a 32-bit int. The result has to stay at 99999, the largest value of
  // the picture, even for text that clean has not seen.
  QTest::newRow("uncleaned long") << "9999999999" << 99999;
}

void TestDigitPicture::valueOf() {
  QFETCH(QString, text);
  QFETCH(int, value);
  QCOMPARE(DigitPicture::valueOf(text), value);
}

// Qt Test calls this before each test function and each data row, and cleanup after it.
void TestDigitPicture::init() {
  m_window = new QWidget;
  m_edit = new TLabeledEdit(m_window);
  m_edit->setObjectName("ePBroj");
  m_edit->setPicture("99999");
  // This puts the text "0" into the edit, from which the tests start that don't set a text of
  // their own.
  m_edit->setValue(0);
  m_other = new TLabeledEdit(m_window);
  m_other->setObjectName("eMesto");
}

// Deleting the window deletes the two edits with it, so they must not be deleted separately.
void TestDigitPicture::cleanup() { delete m_window; }

void TestDigitPicture::startsShowingZero() {
  QCOMPARE(m_edit->text(), QString("0"));
  QCOMPARE(m_edit->Value(), 0);
  QCOMPARE(m_edit->Picture(), QString("99999"));
  // An empty edit is possible until the focus leaves it, and its value has to read as 0.
  m_edit->clear();
  QCOMPARE(m_edit->Value(), 0);
}

void TestDigitPicture::typing_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("value");
  // The zero is not replaced by the typed digit: the text becomes "02" and the value 2.
  QTest::newRow("digit behind zero") << "0" << 1 << "2"
                                     << "02" << 2;
  QTest::newRow("letter refused") << "21" << 2 << "a"
                                  << "21" << 21;
  QTest::newRow("punctuation refused") << "21" << 2 << "-."
                                       << "21" << 21;
  QTest::newRow("sixth digit refused") << "38267" << 5 << "1"
                                       << "38267" << 38267;
  QTest::newRow("insert pushes last out") << "12345" << 1 << "9"
                                          << "19234" << 19234;
  // The two keys act one after the other: 7 gives 712345, cut to 71234, and 8 at caret 1 gives
  // 781234, cut to 78123.
  QTest::newRow("insert at front") << "12345" << 0 << "78"
                                   << "78123" << 78123;
  QTest::newRow("backspace") << "3826" << 4 << "\b"
                             << "382" << 382;
}

void TestDigitPicture::typing() {
  QFETCH(QString, before);
  QFETCH(int, caret);
  QFETCH(QString, typed);
  QFETCH(QString, after);
  QFETCH(int, value);
  m_edit->setText(before);
  // setText puts the caret at the end, so the position has to be set after it.
  m_edit->setCursorPosition(caret);
  // Each character is sent as its own key press, so the picture is applied between them. The
  // character \b stands for the Backspace key.
  for (const QChar ch : typed) {
    if (ch == u'\b')
      QTest::keyClick(m_edit, Qt::Key_Backspace);
    else
      QTest::keyClick(m_edit, ch.toLatin1());
  }
  QCOMPARE(m_edit->text(), after);
  QCOMPARE(m_edit->Value(), value);
}

void TestDigitPicture::letterKeepsSelection() {
  m_edit->setText("21000");
  m_edit->selectAll();
  // A plain line edit would replace the selected text by the letter. Here the key has to be
  // refused before the selection is deleted, or the number would be gone.
  QTest::keyClick(m_edit, 'x');
  QCOMPARE(m_edit->text(), QString("21000"));
  QCOMPARE(m_edit->selectedText(), QString("21000"));
  QTest::keyClick(m_edit, '3');
  QCOMPARE(m_edit->text(), QString("3"));
}

void TestDigitPicture::composedCharacterRefused() {
  m_edit->setText("21");
  m_edit->selectAll();
  // Text from an input method arrives as a commit string without a key press, so a check of key
  // events alone would not stop it.
  QInputMethodEvent letter;
  letter.setCommitString(QString::fromUtf8("é"));
  QApplication::sendEvent(m_edit, &letter);
  QCOMPARE(m_edit->text(), QString("21"));
  QCOMPARE(m_edit->selectedText(), QString("21"));
  // Setting the caret also drops the selection; otherwise the 4 would replace 21 and not follow
  // it.
  m_edit->setCursorPosition(2);
  QInputMethodEvent digit;
  digit.setCommitString("4");
  QApplication::sendEvent(m_edit, &digit);
  QCOMPARE(m_edit->text(), QString("214"));
}

void TestDigitPicture::paste_data() {
  // The edit holds `before`, with `selected` characters selected from
  // `caret` on (0: only the caret there), when the clipboard's `clip` is pasted.
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("caret");
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("clip");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("caretAfter");
  QTest::addColumn<QString>("selectedAfter");
  QTest::newRow("digits over the zero") << "0" << 0 << 1 << "21101"
                                        << "21101" << 5 << "";
  // The pasted digits give 1234567, which is cut to 12345, and the caret is limited to the end of
  // what remains.
  QTest::newRow("at most five in total") << "123" << 3 << 0 << "4567"
                                         << "12345" << 5 << "";
  // Inserted at 2 the text becomes 1299345 and is cut to 12993. The caret stands behind the second
  // 9, at 4.
  QTest::newRow("inside pushes out") << "12345" << 2 << 0 << "99"
                                     << "12993" << 4 << "";
  QTest::newRow("long") << "" << 0 << 0 << QString(1000, QChar('7')) << "77777" << 5 << "";
  // A refused paste changes nothing: the selected 0 stays, still selected, with the caret at 1,
  // the end of the selection.
  QTest::newRow("a word refused") << "0" << 0 << 1 << "novi"
                                  << "0" << 1 << "0";
  QTest::newRow("digits and a letter refused") << "0" << 0 << 1 << "12a"
                                               << "0" << 1 << "0";
  // One wrong character refuses the whole clip. DigitPicture::clean would pick out the digits 1, 2
  // and 3, so a paste must be judged before it is cleaned.
  QTest::newRow("mixed refused, caret kept") << "213" << 1 << 0 << "a1-2 b3"
                                             << "213" << 1 << "";
  QTest::newRow("control characters refused") << "12" << 2 << 0 << "3\n"
                                              << "12" << 2 << "";
  QTest::newRow("non-ascii refused") << "1" << 1 << 0 << QString::fromUtf8("č2ž") << "1" << 1 << "";
  QTest::newRow("arabic-indic digit refused")
      << "1" << 1 << 0 << QString(QChar(0x0663)) << "1" << 1 << "";
}

void TestDigitPicture::paste() {
  QFETCH(QString, before);
  QFETCH(int, caret);
  QFETCH(int, selected);
  QFETCH(QString, clip);
  QFETCH(QString, after);
  QFETCH(int, caretAfter);
  QFETCH(QString, selectedAfter);
  QApplication::clipboard()->setText(clip);
  // The shortcut and the direct call of paste must lead to the same result. The starting state is
  // restored for each pass, while the clipboard keeps its text for both.
  for (const bool byKey : {true, false}) {
    m_edit->setText(before);
    m_edit->setSelection(caret, selected);
    if (selected == 0) m_edit->setCursorPosition(caret);
    if (byKey)
      QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    else
      m_edit->paste();
    QCOMPARE(m_edit->text(), after);
    QCOMPARE(m_edit->cursorPosition(), caretAfter);
    QCOMPARE(m_edit->selectedText(), selectedAfter);
  }
}

void TestDigitPicture::focusOutRewritesDigits_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  QTest::newRow("emptied") << ""
                           << "0";
  QTest::newRow("leading zeros") << "007"
                                 << "7";
  QTest::newRow("zeros only") << "000"
                              << "0";
  QTest::newRow("plain number") << "21000"
                                << "21000";
}

void TestDigitPicture::focusOutRewritesDigits() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  m_window->show();
  // Focus events depend on an active window, so the test waits for it before giving the edit the
  // focus.
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  m_edit->setFocus(Qt::OtherFocusReason);
  // The focus may arrive a little later, so the condition is polled until it holds or the time
  // runs out.
  QTRY_VERIFY(m_edit->hasFocus());
  m_edit->setText(text);
  QCOMPARE(m_edit->text(), text);  // nothing rewritten while it has the focus
  // Giving the focus to the other edit takes it away from this one, and that is when the text is
  // rewritten as its plain value: "007" becomes "7", and an empty text becomes "0".
  m_other->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(m_other->hasFocus());
  QCOMPARE(m_edit->text(), shown);
}

void TestDigitPicture::setValueStaysInPicture() {
  m_edit->setValue(38267);
  QCOMPARE(m_edit->text(), QString("38267"));
  // A value that is too large is limited to 99999 and not shortened by its last digit, which would
  // give 12345. Negative values end at 0.
  m_edit->setValue(123456);
  QCOMPARE(m_edit->text(), QString("99999"));
  m_edit->setValue(-5);
  QCOMPARE(m_edit->text(), QString("0"));
}

void TestDigitPicture::plainPictureDropsDigitRules() {
  m_edit->setPicture("");
  QCOMPARE(m_edit->Picture(), QString());
  // The letters go in behind the 0 from init, which shows that neither the refusal of letters nor
  // the cleaning is still at work.
  QTest::keyClicks(m_edit, "ab");
  QCOMPARE(m_edit->text(), QString("0ab"));
  QCOMPARE(m_edit->Value(), 0);
}

// Widgets, clipboard and focus need a running QApplication, which this macro creates.
QTEST_MAIN(TestDigitPicture)
#include "tst_digit_picture.moc"

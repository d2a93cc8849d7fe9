// The label of TLabeledEdit and the focus behaviour of the edits, on a small
// window of three edits standing in for the main window.

#include <QAccessible>
#include <QtTest>

#include "tlabelededit.h"

// Builds three edits in one window and checks where their labels stand and how focus travels
// between them. The edits are made in the order that Tab, Enter and Down follow, so the indices 0,
// 1, 2 are also the focus order, wrapping at both ends. The geometry tests mostly work on the
// hidden window, while the focus tests go through showAndFocus first. The handler logs the focused
// widget along with the code, so an entry naming the sender twice shows that it ran before the
// focus moved.
class TestLabelFocus : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void labelStandsAboveTheEdit_data();
  void labelStandsAboveTheEdit();
  void labelFollowsTheEdit();
  void labelIsNamedAndNeverFocused();
  void tabSelectsWholeText();
  void firstClickSelectsWholeText();
  void keysMoveFocusAfterHandler_data();
  void keysMoveFocusAfterHandler();
  void swallowedEnterKeepsFocus();
  void leftRightAndEscStayInEdit();

 private:
  // Shows the window and gives `edit` the focus; false when either does not happen.
  bool showAndFocus(TLabeledEdit* edit);

  QWidget* m_window = nullptr;
  // Owned by m_window, so these pointers are good only between init and cleanup.
  TLabeledEdit* m_edits[3] = {};
  QStringList m_log;  // "<edit>:<code>:<focused edit>" per key event
};

void TestLabelFocus::init() {
  m_window = new QWidget;
  // A fixed font makes the label height predictable; the positions tested below assume 13 pixels.
  m_window->setFont(QFont("DejaVu Sans", 8));
  m_window->resize(544, 276);
  const char* names[3] = {"eMesto", "eOpstina", "ePBroj"};
  const char* captions[3] = {"Mesto:", "Opstina:", "Postanski broj:"};
  const int lefts[3] = {112, 336, 8};
  m_log.clear();
  for (int i = 0; i < 3; ++i) {
    auto* edit = new TLabeledEdit(m_window);
    edit->setObjectName(names[i]);
    edit->SetBounds(lefts[i], 24, i == 2 ? 97 : 120, 21);
    edit->setEditLabelCaption(captions[i]);
    edit->OnKeyDown = [this](TLabeledEdit* sender, int& key) {
      // Null when no widget of the application has the focus, which the log records as none.
      QWidget* focused = QApplication::focusWidget();
      m_log << QString("%1:%2:%3")
                   .arg(sender->objectName())
                   .arg(key)
                   .arg(focused ? focused->objectName() : QString("none"));
    };
    m_edits[i] = edit;
  }
}

void TestLabelFocus::cleanup() { delete m_window; }

bool TestLabelFocus::showAndFocus(TLabeledEdit* edit) {
  m_window->show();
  // A widget gets the keyboard focus only in the active window, so asking for it earlier could
  // leave hasFocus false.
  if (!QTest::qWaitForWindowActive(m_window)) return false;
  edit->setFocus(Qt::OtherFocusReason);
  return QTest::qWaitFor([edit] { return edit->hasFocus(); });
}

void TestLabelFocus::labelStandsAboveTheEdit_data() {
  QTest::addColumn<int>("index");
  QTest::newRow("Mesto") << 0;
  QTest::newRow("Opstina") << 1;
  QTest::newRow("Postanski broj") << 2;
}

void TestLabelFocus::labelStandsAboveTheEdit() {
  QFETCH(int, index);
  TLabeledEdit* edit = m_edits[index];
  const QFontMetrics metrics(m_window->font());
  const QRect label = edit->EditLabel()->geometry();
  // Checked first because the numbers below build on it: with another font height this line fails
  // and names the cause.
  QCOMPARE(metrics.height(), 13);  // DejaVu Sans 8pt at 96 dpi
  QCOMPARE(label.left(), edit->x());
  // The edit's top less a gap of 3 and the label's height: 24 - 3 - 13 = 8.
  QCOMPARE(label.top(), 24 - 3 - 13);
  QCOMPARE(label.height(), 13);
  QCOMPARE(label.width(), metrics.horizontalAdvance(edit->EditLabel()->text()));
  // QRect::bottom is the last row inside the rectangle, here 8 + 13 - 1 = 20, hence the extra 1:
  // 20 + 1 + 3 = 24, the top of the edit.
  QCOMPARE(label.bottom() + 1 + 3, edit->y());
}

void TestLabelFocus::labelFollowsTheEdit() {
  TLabeledEdit* edit = m_edits[0];
  const int width = edit->EditLabel()->width();
  edit->SetBounds(50, 100, 80, 30);
  QCOMPARE(edit->EditLabel()->pos(), QPoint(50, 100 - 3 - 13));
  // The edit went from 120 to 80 wide, but the label's width depends on its caption alone.
  QCOMPARE(edit->EditLabel()->width(), width);
  edit->move(60, 70);  // moved other than through SetBounds, while shown
  // Qt holds back the move event of a hidden widget until it is shown. The label is therefore
  // expected at 60, 54 only after this call, and the check retries while events are handled.
  m_window->show();
  QTRY_COMPARE(edit->EditLabel()->pos(), QPoint(60, 70 - 3 - 13));
  edit->setEditLabelCaption("Mesto i okolina:");
  QCOMPARE(edit->EditLabel()->width(),
           QFontMetrics(m_window->font()).horizontalAdvance("Mesto i okolina:"));
}

void TestLabelFocus::labelIsNamedAndNeverFocused() {
  for (TLabeledEdit* edit : m_edits) {
    QLabel* label = edit->EditLabel();
    // The label is a sibling of the edit, not its child, and so is placed in the window's
    // coordinates.
    QCOMPARE(label->parentWidget(), m_window);
    QCOMPARE(label->objectName(), edit->objectName() + "Label");
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    QCOMPARE(label->buddy(), edit);
    QCOMPARE(edit->accessibleName(), label->text());
  }
  // Compares with a fixed text, since the check in the loop would also pass if the name and the
  // label were both empty.
  QCOMPARE(m_edits[2]->accessibleName(), QString("Postanski broj:"));
  QVERIFY(showAndFocus(m_edits[0]));
  // Six Tabs go round the three edits twice. The focused widget is looked up again each time, and
  // the cast gives null if the focus lands on anything but an edit, such as a label.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(qobject_cast<TLabeledEdit*>(QApplication::focusWidget()));
  }
}

void TestLabelFocus::tabSelectsWholeText() {
  m_edits[1]->setText("KUCEVO");
  QVERIFY(showAndFocus(m_edits[0]));
  QTest::keyClick(m_edits[0], Qt::Key_Tab);
  QTRY_VERIFY(m_edits[1]->hasFocus());
  QCOMPARE(m_edits[1]->selectedText(), QString("KUCEVO"));
  // A single entry: 9 reached the edit being left, while it still had the focus, and the edit
  // being entered saw no key.
  QCOMPARE(m_log, QStringList{"eMesto:9:eMesto"});
}

void TestLabelFocus::firstClickSelectsWholeText() {
  m_edits[1]->setText("KUCEVO");
  QVERIFY(showAndFocus(m_edits[0]));
  QTest::mouseClick(m_edits[1], Qt::LeftButton, {}, QPoint(5, 10));
  QTRY_VERIFY(m_edits[1]->hasFocus());
  QCOMPARE(m_edits[1]->selectedText(), QString("KUCEVO"));
  // The edit already has the focus now, so the same click at the same point must clear the
  // selection instead of making one.
  QTest::mouseClick(m_edits[1], Qt::LeftButton, {}, QPoint(5, 10));
  QCOMPARE(m_edits[1]->selectedText(), QString());  // a second click places the caret
}

void TestLabelFocus::keysMoveFocusAfterHandler_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("logged");
  QTest::newRow("enter forward") << 0 << int(Qt::Key_Return) << 1 << "eMesto:13:eMesto";
  QTest::newRow("keypad enter") << 0 << int(Qt::Key_Enter) << 1 << "eMesto:13:eMesto";
  QTest::newRow("down forward") << 1 << int(Qt::Key_Down) << 2 << "eOpstina:40:eOpstina";
  QTest::newRow("down wraps") << 2 << int(Qt::Key_Down) << 0 << "ePBroj:40:ePBroj";
  QTest::newRow("up backward") << 1 << int(Qt::Key_Up) << 0 << "eOpstina:38:eOpstina";
  QTest::newRow("up wraps") << 0 << int(Qt::Key_Up) << 2 << "eMesto:38:eMesto";
}

void TestLabelFocus::keysMoveFocusAfterHandler() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, to);
  QFETCH(QString, logged);
  // Gives the target something to select; with an empty edit the last check could not tell
  // selecting from doing nothing.
  m_edits[to]->setText("NIS");
  QVERIFY(showAndFocus(m_edits[from]));
  // Key_Enter is the Enter of the keypad, so it is sent with the modifier a real press would
  // carry.
  QTest::keyClick(m_edits[from], Qt::Key(key),
                  key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QTRY_VERIFY(m_edits[to]->hasFocus());
  QCOMPARE(m_log, QStringList{logged});
  QCOMPARE(m_edits[to]->selectedText(), QString("NIS"));
}

void TestLabelFocus::swallowedEnterKeepsFocus() {
  QVERIFY(showAndFocus(m_edits[0]));
  // Takes the place of the logging handler from init. With 0 left behind, neither Enter nor Tab
  // may move the focus.
  m_edits[0]->OnKeyDown = [](TLabeledEdit*, int& key) { key = 0; };
  QTest::keyClick(m_edits[0], Qt::Key_Return);
  QTest::keyClick(m_edits[0], Qt::Key_Tab);
  QVERIFY(m_edits[0]->hasFocus());
}

void TestLabelFocus::leftRightAndEscStayInEdit() {
  m_edits[0]->setText("NIS");
  QVERIFY(showAndFocus(m_edits[0]));
  // Starts at the end of the three letters, so Left has room to go to 2 and Right brings the caret
  // back to 3.
  m_edits[0]->setCursorPosition(3);
  QTest::keyClick(m_edits[0], Qt::Key_Left);
  QCOMPARE(m_edits[0]->cursorPosition(), 2);
  QTest::keyClick(m_edits[0], Qt::Key_Right);
  QCOMPARE(m_edits[0]->cursorPosition(), 3);
  QTest::keyClick(m_edits[0], Qt::Key_Escape);
  QVERIFY(m_edits[0]->hasFocus());
  QCOMPARE(m_edits[0]->text(), QString("NIS"));
  QCOMPARE(m_log, (QStringList{"eMesto:37:eMesto", "eMesto:39:eMesto", "eMesto:27:eMesto"}));
}

QTEST_MAIN(TestLabelFocus)
#include "tst_label_focus.moc"

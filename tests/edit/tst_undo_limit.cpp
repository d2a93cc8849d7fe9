// The edits' undo history is bounded: Ctrl+Z undoes recent typing, and after
// TLabeledEdit::UndoSteps changes the history starts afresh with the text
// and caret left as they were, so that a long session does not grow.

#include <QTest>

#include "tlabelededit.h"

class TestUndoLimit : public QObject {
  Q_OBJECT

 private slots:
  void undoStillWorks();
  void historyStartsAfreshAfterTheLimit();
};

void TestUndoLimit::undoStillWorks() {
  QWidget owner;
  TLabeledEdit edit(&owner);
  QTest::keyClicks(&edit, "beo");
  QVERIFY(edit.isUndoAvailable());
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(edit.text().size() < 3);
}

void TestUndoLimit::historyStartsAfreshAfterTheLimit() {
  QWidget owner;
  TLabeledEdit edit(&owner);
  // Letters and Backspace in turn, so that the edit never fills up.
  for (int change = 1; change < TLabeledEdit::UndoSteps; ++change)
    QTest::keyClick(&edit, change % 2 ? Qt::Key_A : Qt::Key_Backspace);
  QVERIFY(edit.isUndoAvailable());
  QTest::keyClicks(&edit, "bc");  // the limit is reached on the first of these
  QCOMPARE(edit.text(), QStringLiteral("abc"));
  QCOMPARE(edit.cursorPosition(), 3);
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(edit.text(), QStringLiteral("ab"));  // only what came after the fresh start
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(edit.text(), QStringLiteral("ab"));
}

QTEST_MAIN(TestUndoLimit)
#include "tst_undo_limit.moc"

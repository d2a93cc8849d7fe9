/*
 * Turns characters and key codes into KeyPress values and delivers them to a widget. typed and
 * named work out the text that goes with a key, while withText takes it as given. sendPress
 * accepts the result of any of them.
 */
#include "key_press.h"

#include <QTest>

QString KeyPress::describe() const {
  // A control text such as "\b" is one character long but not printable, so that press is named by
  // its key code.
  QString name = text.size() == 1 && text[0].isPrint() ? QStringLiteral("'%1'").arg(text)
                                                       : QStringLiteral("Key 0x%1").arg(key, 0, 16);
  if (modifiers) name += QStringLiteral(" with modifiers 0x%1").arg(modifiers, 0, 16);
  return name;
}

KeyPresses typed(const QString& characters) {
  KeyPresses presses;
  for (const QChar ch : characters) {
    const bool capital = ch.isUpper();
    // 'n' and 'N' both give key 0x4E; only Shift and the text tell them apart.
    presses.append(
        {int(ch.toUpper().unicode()), capital ? int(Qt::ShiftModifier) : 0, QString(ch)});
  }
  return presses;
}

KeyPress named(int key, int modifiers) {
  QString text;
  switch (key) {
    case Qt::Key_Backspace:
      text = QStringLiteral("\b");
      break;
    case Qt::Key_Tab:
      text = QStringLiteral("\t");
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      text = QStringLiteral("\r");
      break;
    case Qt::Key_Escape:
      text = QStringLiteral("\x1b");
      break;
    case Qt::Key_Delete:
      text = QStringLiteral("\x7f");
      break;
    default:
      break;
  }
  return {key, modifiers, text};
}

KeyPress withText(int key, int modifiers, const QString& text) { return {key, modifiers, text}; }

void sendPress(QWidget* target, const KeyPress& press) {
  const auto key = Qt::Key(press.key);
  const auto modifiers = Qt::KeyboardModifiers(press.modifiers);
  if (press.autoRepeat) {
    // The event is built by hand because the QTest calls below take no auto-repeat flag.
    QKeyEvent repeat(QEvent::KeyPress, key, modifiers, press.text, true);
    QCoreApplication::sendEvent(target, &repeat);
    return;
  }
  QTest::sendKeyEvent(QTest::Press, target, key, press.text, modifiers);
  QTest::sendKeyEvent(QTest::Release, target, key, press.text, modifiers);
}

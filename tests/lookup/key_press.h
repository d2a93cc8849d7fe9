#pragma once

// A key press as a test sends it into an edit: the Qt key, the modifiers and
// the text that an X server delivers with it. A table row holds a list of
// them, so one named case can type several keys in turn.

#include <QList>
#include <QMetaType>
#include <QString>

class QWidget;

struct KeyPress {
  int key = 0;
  int modifiers = 0;  // Qt::KeyboardModifiers as an int, to keep the type plain
  QString text;
  bool autoRepeat = false;

  // A readable name for failure messages, e.g. "'n'", "Key 0x1000015".
  QString describe() const;
};
using KeyPresses = QList<KeyPress>;
Q_DECLARE_METATYPE(KeyPress)

// One press per character of `characters`, as typed on a keyboard: the key
// is the character's upper-case form, Shift goes with capital letters and
// the text is the character itself. An empty text gives no presses.
KeyPresses typed(const QString& characters);

// A press of a key that types no printable character (Backspace, Delete,
// the arrows, function keys...), with the control text X11 gives it:
// "\b" for Backspace, "\t" Tab, "\r" Enter, "\x1b" Esc, "\x7f" Delete, and
// nothing for the others.
KeyPress named(int key, int modifiers = 0);

// A press with an explicit text, for characters typed with modifiers.
KeyPress withText(int key, int modifiers, const QString& text);

// Sends `press` to `target` as a press and a release, the way QTest does
// for a real keyboard; an auto-repeated press sends the press only.
void sendPress(QWidget* target, const KeyPress& press);

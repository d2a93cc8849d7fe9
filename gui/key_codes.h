#pragma once

// Turns Qt key presses into the 8-bit key codes that a TLabeledEdit hands to
// its OnKeyDown handler, and texts into 8-bit strings. Plain functions with
// no widget behind them, so that every key can be checked without a window.

#include <QKeyEvent>
#include <QString>
#include <optional>
#include <string>

// The key code OnKeyDown gets for a press of `key` with `modifiers` and the
// typed `text`, or std::nullopt when the press raises no event:
// - typed characters: their 8-bit code (eightBitCode), letters in the case
//   typed, keypad digits, AltGr characters included; Backspace 8;
//   Ctrl (+Shift) + letter 1 to 26, except Ctrl+C, Ctrl+I, Ctrl+M, Ctrl+V and
//   Ctrl+X, whose characters 3, 9, 13, 22 and 24 raise nothing;
// - Delete 46; Tab (and Backtab) 9, Enter (both) 13, Esc 27, Page Up/Down 33/34,
//   End 35, Home 36, Left/Up/Right/Down 37 to 40, F1 to F9 112 to 120, F11 122,
//   F12 123, F13 to F24 124 to 135; each with or without Shift or Ctrl, and
//   from the keypad with Num Lock off as well;
// - none for modifier keys alone, Insert, F10, any key with Alt (or Meta)
//   unless it types an AltGr character, Ctrl with a key other than a letter,
//   dead keys and every other key that types nothing, whatever control
//   character comes with it (X's Clear key, which Qt reports as Delete with
//   the character 0x0b, included).
std::optional<int> keyDownCode(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// The same for a real key event (its key(), modifiers() and text()), with
// Ctrl and a letter key taken by the key's position (keyByPosition).
std::optional<int> keyDownCode(const QKeyEvent& event);

// The Latin letter key (Qt::Key_A to Qt::Key_Z) that the US layout has at
// the position of the key with this native code, or std::nullopt. On
// Windows the code is the virtual-key code, which names letter keys by
// their position under non-Latin layouts; elsewhere it is the keycode of
// the X keyboard extension (evdev numbering), as X11 and Wayland give it.
std::optional<int> usLetterAt(quint32 nativeCode);

// The Qt key that stands for `event` in shortcuts and key codes. With Ctrl
// (and no Alt) a key that types no Latin letter under the active layout, a
// Cyrillic one for instance, is the letter of its position, so that Ctrl+C
// copies and Ctrl+A gives code 1 under any layout; every other press keeps
// its own key.
int keyByPosition(const QKeyEvent& event);

// The 8-bit code of one character. 7-bit ASCII keeps its code and so does
// U+0080 to U+00FF (its Latin-1 code, 128 to 255). Every other character,
// a lone surrogate included, becomes 0xBF, the inverted question mark: a code
// of 128 or more, so no non-ASCII character can equal a directory character.
unsigned char eightBitCode(char32_t ch);

// `text` with each character turned by eightBitCode; a surrogate pair counts
// as one character and gives one byte. An empty text gives "".
std::string toEightBit(const QString& text);

// A key press that an edit can process in place of a key whose code its
// OnKeyDown handler replaced.
struct KeyStroke {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

// The key press that stands for `code` when a handler leaves a code other
// than the one it got: the character with that code for 32 to 126 and 160 to
// 255, Backspace for 8. Any other code (0, control characters, 127 to 159,
// out of range) gives std::nullopt: the key is swallowed.
std::optional<KeyStroke> keyStrokeForCode(int code);

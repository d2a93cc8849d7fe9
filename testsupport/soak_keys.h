#pragma once

// The keys a soak run types into the edits, each with the key event it
// must raise: every key of the lookup's key table (with and without Shift
// or Ctrl, and from the keypad), Backspace, Ctrl with a letter, printable
// ASCII, characters beyond ASCII and keys that raise nothing.

#include <QString>
#include <Qt>

class SoakRandom;

// What the edit's key event must get for a key stroke.
enum class ExpectedCode {
  Exact,  // exactly `code`
  High,   // one code of 128 or more: a character beyond ASCII
  None,   // no key event at all
};

struct SoakKey {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
  ExpectedCode expect = ExpectedCode::None;
  int code = 0;  // for ExpectedCode::Exact

  // A short readable form for failure messages, e.g. "F3" or "'a'".
  QString describe() const;
};

// A random key stroke for an edit; `digitsFirst` favours the digits, as a
// user of the postal-number edit types them most.
SoakKey randomEditKey(SoakRandom& random, bool digitsFirst);

// A random text of up to `maxLength` characters for the clipboard: letters
// of both cases, digits, blanks, punctuation and characters beyond ASCII.
QString randomText(SoakRandom& random, int maxLength);

/*
 * Builds random key strokes, each with the key event it must raise, and random clipboard texts.
 * randomEditKey() turns one draw into a class of stroke; the builders fill in Qt key, modifiers,
 * text and expected code together, so that the stroke and its expectation agree. describe()
 * searches the same two tables, so a key added there gets its name in failure messages too.
 */
#include "soak_keys.h"

#include <QList>

#include "soak_random.h"

namespace {

// `code` is what the key event must carry; the entries of kSilentKeys raise none and hold 0.
struct TableKey {
  Qt::Key key;
  int code;
  const char* name;
};

// The keys that raise the key event as keys, with their key codes.
const TableKey kTableKeys[] = {
    {Qt::Key_Tab, 9, "Tab"},     {Qt::Key_Return, 13, "Enter"}, {Qt::Key_Enter, 13, "KpEnter"},
    {Qt::Key_Escape, 27, "Esc"}, {Qt::Key_PageUp, 33, "PgUp"},  {Qt::Key_PageDown, 34, "PgDn"},
    {Qt::Key_End, 35, "End"},    {Qt::Key_Home, 36, "Home"},    {Qt::Key_Left, 37, "Left"},
    {Qt::Key_Up, 38, "Up"},      {Qt::Key_Right, 39, "Right"},  {Qt::Key_Down, 40, "Down"},
    {Qt::Key_Delete, 46, "Del"}, {Qt::Key_F1, 112, "F1"},       {Qt::Key_F2, 113, "F2"},
    {Qt::Key_F3, 114, "F3"},     {Qt::Key_F4, 115, "F4"},       {Qt::Key_F5, 116, "F5"},
    {Qt::Key_F6, 117, "F6"},     {Qt::Key_F7, 118, "F7"},       {Qt::Key_F8, 119, "F8"},
    {Qt::Key_F9, 120, "F9"},     {Qt::Key_F11, 122, "F11"},     {Qt::Key_F12, 123, "F12"},
    {Qt::Key_F13, 124, "F13"},   {Qt::Key_F14, 125, "F14"},     {Qt::Key_F15, 126, "F15"},
    {Qt::Key_F16, 127, "F16"},   {Qt::Key_F17, 128, "F17"},     {Qt::Key_F18, 129, "F18"},
    {Qt::Key_F19, 130, "F19"},   {Qt::Key_F20, 131, "F20"},     {Qt::Key_F21, 132, "F21"},
    {Qt::Key_F22, 133, "F22"},   {Qt::Key_F23, 134, "F23"},     {Qt::Key_F24, 135, "F24"},
};

// Keys and chords that raise no key event in an edit.
const TableKey kSilentKeys[] = {
    {Qt::Key_F10, 0, "F10"},      {Qt::Key_Insert, 0, "Ins"},    {Qt::Key_Shift, 0, "Shift"},
    {Qt::Key_Control, 0, "Ctrl"}, {Qt::Key_CapsLock, 0, "Caps"}, {Qt::Key_NumLock, 0, "NumLock"},
};

// Characters beyond 7-bit ASCII: Latin-1 letters and symbols, the
// no-break space, Serbian Latin and Cyrillic letters, CJK and an emoji,
// which is a surrogate pair in UTF-16.
const char* const kWideCharacters[] = {"é", "Ü", "ß", "ÿ", "\u00A0", "°", "Č",
                                       "ž", "đ", "Ж", "љ", "中",     "😀"};

SoakKey tableKey(SoakRandom& random) {
  const TableKey& entry = random.pick(kTableKeys);
  // The modifier drawn does not change the expected code: F3 gives 114 alone and with Shift, Ctrl
  // or the keypad flag.
  static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                    Qt::ControlModifier, Qt::KeypadModifier};
  SoakKey key{entry.key, random.pick(modifiers), {}, ExpectedCode::Exact, entry.code};
  // Qt reports Shift+Tab as Key_Backtab; the expected code stays 9.
  if (entry.key == Qt::Key_Tab && key.modifiers == Qt::ShiftModifier) key.key = Qt::Key_Backtab;
  if (entry.key == Qt::Key_Tab) key.text = QStringLiteral("\t");
  if (entry.key == Qt::Key_Return || entry.key == Qt::Key_Enter) key.text = QStringLiteral("\r");
  if (entry.key == Qt::Key_Escape) key.text = QString(QChar(27));
  return key;
}

// Qt names letter keys by their capitals, while the code is that of the typed character: 'q'
// becomes key 81 with code 113. F2 has code 113 as well, so the code alone does not tell them
// apart.
SoakKey printable(char c) {
  const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  return {upper, Qt::NoModifier, QString(QLatin1Char(c)), ExpectedCode::Exact,
          static_cast<unsigned char>(c)};
}

SoakKey controlLetter(SoakRandom& random) {
  const int letter = random.below(26);
  const int code = letter + 1;
  // Ctrl with C, I, M, V or X raises nothing; the other letters give their place in the alphabet,
  // 1 for A to 26 for Z.
  const bool silent = code == 3 || code == 9 || code == 13 || code == 22 || code == 24;
  return {Qt::Key_A + letter, Qt::ControlModifier, QString(QChar(code)),
          silent ? ExpectedCode::None : ExpectedCode::Exact, code};
}

SoakKey wideCharacter(SoakRandom& random) {
  const QString text = QString::fromUtf8(random.pick(kWideCharacters));
  // toUcs4() joins a surrogate pair, so an emoji counts as one code point. Up to U+00FF the code
  // is exact, 233 for é; beyond that, as for Č at U+010C, the High range is asked for.
  const char32_t first = text.toUcs4().value(0);
  if (first <= 0xFF) return {0, Qt::NoModifier, text, ExpectedCode::Exact, int(first)};
  return {0, Qt::NoModifier, text, ExpectedCode::High, 0};
}

}  // namespace

QString SoakKey::describe() const {
  // The tables come first, since a table key with Ctrl would otherwise reach the Ctrl branch,
  // which prints the key as a character. Backtab appears as Tab, with Shift among its modifiers.
  for (const TableKey& entry : kTableKeys)
    if (entry.key == key || (key == Qt::Key_Backtab && entry.key == Qt::Key_Tab))
      return QStringLiteral("%1 (modifiers %2)").arg(entry.name).arg(int(modifiers), 0, 16);
  for (const TableKey& entry : kSilentKeys)
    if (entry.key == key) return QString::fromLatin1(entry.name);
  if (key == Qt::Key_Backspace) return QStringLiteral("Backspace");
  if (modifiers & Qt::ControlModifier) return QStringLiteral("Ctrl+%1").arg(QChar(key));
  if (modifiers & Qt::AltModifier) return QStringLiteral("Alt+%1").arg(QChar(key));
  return QStringLiteral("'%1' (U+%2)").arg(text).arg(text.toUcs4().value(0), 4, 16, QChar('0'));
}

SoakKey randomEditKey(SoakRandom& random, bool digitsFirst) {
  // The limits are cumulative. Without `digitsFirst` they give 22 percent table keys, 10
  // Backspace, 8 Ctrl letters, 10 wide characters, 5 silent strokes, 30 letters and 15 of any
  // printable ASCII.
  const int draw = random.below(100);
  if (digitsFirst && draw < 45) return printable(static_cast<char>('0' + random.below(10)));
  if (draw < 22) return tableKey(random);
  if (draw < 32)
    return {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), ExpectedCode::Exact, 8};
  if (draw < 40) return controlLetter(random);
  if (draw < 50) return wideCharacter(random);
  if (draw < 55) {
    if (random.chance(50)) {
      const TableKey& entry = random.pick(kSilentKeys);
      return {entry.key, Qt::NoModifier, {}, ExpectedCode::None, 0};
    }
    const char letter = static_cast<char>('a' + random.below(26));
    return {letter - 'a' + 'A', Qt::AltModifier, QString(QLatin1Char(letter)), ExpectedCode::None,
            0};
  }
  // Letters weigh most, so that the name lookups often find something.
  if (draw < 85)
    return printable(static_cast<char>('a' + random.below(26) - (random.chance(30) ? 32 : 0)));
  return printable(static_cast<char>(random.between(32, 126)));
}

QString randomText(SoakRandom& random, int maxLength) {
  QString text;
  // Counts draws, not UTF-16 units: an emoji adds two QChars. A length of 0 gives an empty text.
  const int length = random.between(0, maxLength);
  for (int n = 0; n < length; ++n) {
    const int draw = random.below(100);
    if (draw < 50)
      text += QChar('A' + random.below(26) + (random.chance(40) ? 32 : 0));
    else if (draw < 75)
      text += QChar('0' + random.below(10));
    else if (draw < 85)
      text += QChar(' ');
    else if (draw < 92)
      text += QChar(random.between(33, 126));
    else
      text += QString::fromUtf8(random.pick(kWideCharacters));
  }
  return text;
}

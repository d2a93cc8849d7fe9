#include "key_codes.h"

#include <string_view>

namespace {

constexpr unsigned char OutsideLatin1 = 0xBF;

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

// Virtual-key codes of the keys that raise the event as keys, not characters.
std::optional<int> namedKeyCode(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_F11:
      return 122;
    case Qt::Key_F12:
      return 123;
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F9) return 112 + (key - Qt::Key_F1);
  if (key >= Qt::Key_F13 && key <= Qt::Key_F24) return 124 + (key - Qt::Key_F13);
  return std::nullopt;
}

// The first character of `text`, a surrogate pair taken whole.
char32_t firstCharacter(const QString& text) {
  const QChar first = text.at(0);
  if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
    return QChar::surrogateToUcs4(first, text.at(1));
  return first.unicode();
}

bool isControlCharacter(char32_t ch) { return ch < 32 || (ch >= 127 && ch < 160); }

}  // namespace

std::optional<int> keyDownCode(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (isModifierKey(key)) return std::nullopt;
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier);
  const bool hasText = !text.isEmpty() && !isControlCharacter(firstCharacter(text));
  // Windows reports AltGr as Ctrl+Alt, X11 as a group switch or not at all;
  // either way it is a typed character only when it brings one.
  const bool altGr = hasText && ((ctrl && alt) || modifiers.testFlag(Qt::GroupSwitchModifier));
  if (alt && !altGr) return std::nullopt;

  // X folds its Clear key into Delete and gives it the character 0x0b; the
  // Delete key itself brings DEL or nothing.
  if (key == Qt::Key_Delete && !text.isEmpty() && text != QStringLiteral("\x7f"))
    return std::nullopt;
  if (const std::optional<int> named = namedKeyCode(key)) return named;

  if (ctrl && !altGr) {
    if (key < Qt::Key_A || key > Qt::Key_Z) return std::nullopt;
    const int code = key - Qt::Key_A + 1;
    // Ctrl+C, Ctrl+V and Ctrl+X copy, paste and cut; the characters of
    // Ctrl+I and Ctrl+M are those of Tab and Enter, which raise the event
    // only as keys.
    if (code == 3 || code == 9 || code == 13 || code == 22 || code == 24) return std::nullopt;
    return code;
  }
  if (!hasText) return std::nullopt;
  return eightBitCode(firstCharacter(text));
}

std::optional<int> keyDownCode(const QKeyEvent& event) {
  return keyDownCode(keyByPosition(event), event.modifiers(), event.text());
}

std::optional<int> usLetterAt(quint32 nativeCode) {
#ifdef Q_OS_WIN
  if (nativeCode >= 'A' && nativeCode <= 'Z') return Qt::Key_A + int(nativeCode - 'A');
  return std::nullopt;
#else
  // Keycodes of the three letter rows, from the left: AD01 (Q) to AD10 (P),
  // AC01 (A) to AC09 (L), AB01 (Z) to AB07 (M).
  static constexpr struct {
    quint32 first;
    const char* letters;
  } Rows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
  for (const auto& row : Rows) {
    const std::string_view letters(row.letters);
    if (nativeCode >= row.first && nativeCode < row.first + letters.size())
      return Qt::Key_A + (letters[nativeCode - row.first] - 'A');
  }
  return std::nullopt;
#endif
}

int keyByPosition(const QKeyEvent& event) {
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (!mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::AltModifier) ||
      mods.testFlag(Qt::MetaModifier) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
      isModifierKey(key) || namedKeyCode(key))
    return key;
#ifdef Q_OS_WIN
  const std::optional<int> letter = usLetterAt(event.nativeVirtualKey());
#else
  const std::optional<int> letter = usLetterAt(event.nativeScanCode());
#endif
  return letter.value_or(key);
}

unsigned char eightBitCode(char32_t ch) {
  return ch <= 0xFF ? static_cast<unsigned char>(ch) : OutsideLatin1;
}

std::string toEightBit(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      bytes.push_back(static_cast<char>(OutsideLatin1));
      ++i;
      continue;
    }
    bytes.push_back(static_cast<char>(eightBitCode(unit.unicode())));
  }
  return bytes;
}

std::optional<KeyStroke> keyStrokeForCode(int code) {
  if (code == 8) return KeyStroke{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
  if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) {
    const QChar ch(static_cast<char16_t>(code));
    return KeyStroke{static_cast<int>(ch.toUpper().unicode()), Qt::NoModifier, QString(ch)};
  }
  return std::nullopt;
}

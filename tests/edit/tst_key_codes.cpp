// The key-code mapping: which key presses raise the key event, with which
// code, and the 8-bit codes of characters.

#include <QtTest>

#include "key_codes.h"

namespace {
constexpr int kNone = -1;
const Qt::KeyboardModifiers kNo = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
}  // namespace

class TestKeyCodes : public QObject {
  Q_OBJECT
 private slots:
  void keyDown_data();
  void keyDown();
  void ctrlLetters();
  void ctrlLettersByPosition_data();
  void ctrlLettersByPosition();
  void usLetterPositions();
  void eightBit_data();
  void eightBit();
  void strokesGiveTheirCodeBack();
  void strokeForUnprintableCodeIsNone();
};

void TestKeyCodes::keyDown_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");
  auto row = [](const char* name, int key, Qt::KeyboardModifiers mods, const QString& text,
                int code) { QTest::newRow(name) << key << mods << text << code; };
  row("small letter", Qt::Key_N, kNo, "n", 'n');
  row("capital letter", Qt::Key_N, kShift, "N", 'N');
  row("digit main", Qt::Key_2, kNo, "2", '2');
  row("digit keypad num lock on", Qt::Key_7, kPad, "7", '7');
  row("keypad plus", Qt::Key_Plus, kPad, "+", '+');
  row("space", Qt::Key_Space, kNo, " ", ' ');
  row("punctuation", Qt::Key_ParenLeft, kShift, "(", '(');
  row("full stop", Qt::Key_Period, kNo, ".", '.');
  row("AltGr char as Ctrl+Alt", Qt::Key_At, kCtrl | kAlt, "@", '@');
  row("AltGr char as group switch", Qt::Key_BracketLeft, Qt::GroupSwitchModifier, "[", '[');
  row("AltGr char unreported", Qt::Key_Backslash, kNo, "\\", '\\');
  row("backspace", Qt::Key_Backspace, kNo, "\b", 8);
  row("backspace no text", Qt::Key_Backspace, kNo, "", 8);
  row("ctrl+A text", Qt::Key_A, kCtrl, "\x01", 1);
  row("ctrl+A no text", Qt::Key_A, kCtrl, "", 1);
  row("ctrl+shift+Z", Qt::Key_Z, kCtrl | kShift, "\x1a", 26);
  row("ctrl+C", Qt::Key_C, kCtrl, "\x03", kNone);
  row("ctrl+V", Qt::Key_V, kCtrl, "\x16", kNone);
  row("ctrl+X", Qt::Key_X, kCtrl, "\x18", kNone);
  row("ctrl+I is tab char", Qt::Key_I, kCtrl, "\t", kNone);
  row("ctrl+M is enter char", Qt::Key_M, kCtrl, "\r", kNone);
  row("ctrl+digit", Qt::Key_1, kCtrl, "1", kNone);
  row("delete", Qt::Key_Delete, kNo, "\x7f", 46);
  row("shift+delete", Qt::Key_Delete, kShift, "", 46);
  row("tab", Qt::Key_Tab, kNo, "\t", 9);
  row("backtab", Qt::Key_Backtab, kShift, "", 9);
  row("enter", Qt::Key_Return, kNo, "\r", 13);
  row("keypad enter", Qt::Key_Enter, kPad, "\r", 13);
  row("esc", Qt::Key_Escape, kNo, "\x1b", 27);
  row("page up", Qt::Key_PageUp, kNo, "", 33);
  row("page down ctrl", Qt::Key_PageDown, kCtrl, "", 34);
  row("end shift", Qt::Key_End, kShift, "", 35);
  row("home", Qt::Key_Home, kNo, "", 36);
  row("left", Qt::Key_Left, kNo, "", 37);
  row("up ctrl", Qt::Key_Up, kCtrl, "", 38);
  row("right shift", Qt::Key_Right, kShift, "", 39);
  row("down", Qt::Key_Down, kNo, "", 40);
  row("ctrl+shift+left", Qt::Key_Left, kCtrl | kShift, "", 37);
  row("F1", Qt::Key_F1, kNo, "", 112);
  row("F3", Qt::Key_F3, kNo, "", 114);
  row("F9", Qt::Key_F9, kShift, "", 120);
  row("F10", Qt::Key_F10, kNo, "", kNone);
  row("F11", Qt::Key_F11, kNo, "", 122);
  row("F12", Qt::Key_F12, kCtrl, "", 123);
  row("F13", Qt::Key_F13, kNo, "", 124);
  row("F24", Qt::Key_F24, kNo, "", 135);
  row("insert", Qt::Key_Insert, kNo, "", kNone);
  row("shift+insert", Qt::Key_Insert, kShift, "", kNone);
  row("alt+letter", Qt::Key_F, kAlt, "f", kNone);
  row("alt+down", Qt::Key_Down, kAlt, "", kNone);
  row("alt+F4", Qt::Key_F4, kAlt, "", kNone);
  row("meta+letter", Qt::Key_E, Qt::MetaModifier, "e", kNone);
  row("shift alone", Qt::Key_Shift, kShift, "", kNone);
  row("ctrl alone", Qt::Key_Control, kCtrl, "", kNone);
  row("alt alone", Qt::Key_Alt, kAlt, "", kNone);
  row("altgr alone", Qt::Key_AltGr, kNo, "", kNone);
  row("caps lock", Qt::Key_CapsLock, kNo, "", kNone);
  row("num lock", Qt::Key_NumLock, kNo, "", kNone);
  row("keypad home num lock off", Qt::Key_Home, kPad, "", 36);
  row("keypad down num lock off", Qt::Key_Down, kPad, "", 40);
  row("keypad page up num lock off", Qt::Key_PageUp, kPad, "", 33);
  row("keypad delete num lock off", Qt::Key_Delete, kPad, "", 46);
  row("keypad insert num lock off", Qt::Key_Insert, kPad, "", kNone);
  row("keypad 5 num lock off", Qt::Key_Clear, kPad, "", kNone);
  row("X Clear, reported as Delete with 0x0b", Qt::Key_Delete, kNo, "\x0b", kNone);
  row("X Clear with shift", Qt::Key_Delete, kShift, "\x0b", kNone);
  row("keypad delete with DEL", Qt::Key_Delete, kPad, "\x7f", 46);
  row("vertical tab on an unknown key", Qt::Key_unknown, kNo, "\x0b", kNone);
  row("dead key", Qt::Key_Dead_Acute, kNo, "", kNone);
  row("pause", Qt::Key_Pause, kNo, "", kNone);
  row("latin-1 letter", Qt::Key_Eacute, kNo, QString(QChar(0xE9)), 0xE9);
  row("serbian c caron", 0x10d, kNo, QString(QChar(0x10D)), 0xBF);
  row("cyrillic letter", 0x416, kNo, QString(QChar(0x416)), 0xBF);
  row("emoji surrogate pair", Qt::Key_unknown, kNo, QString::fromUcs4(U"\U0001F600"), 0xBF);
  row("control text unknown key", Qt::Key_unknown, kNo, "\x02", kNone);
}

void TestKeyCodes::keyDown() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, text);
  QFETCH(int, expected);
  QCOMPARE(keyDownCode(key, modifiers, text).value_or(kNone), expected);
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  QCOMPARE(keyDownCode(event).value_or(kNone), expected);
}

void TestKeyCodes::ctrlLetters() {
  for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
    const int code = key - Qt::Key_A + 1;
    const bool silent = code == 3 || code == 9 || code == 13 || code == 22 || code == 24;
    QCOMPARE(keyDownCode(key, kCtrl, QString()).value_or(kNone), silent ? kNone : code);
  }
}

void TestKeyCodes::ctrlLettersByPosition_data() {
  // A press as X11 and Wayland report it (the keycode, evdev numbering) and
  // as Windows does (the virtual-key code), both given, so that the same
  // rows hold on either.
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<uint>("keycode");
  QTest::addColumn<uint>("virtualKey");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("byPosition");
  QTest::addColumn<int>("expected");
  auto row = [](const char* name, int key, Qt::KeyboardModifiers mods, uint keycode,
                uint virtualKey, const QString& text, int byPosition, int code) {
    QTest::newRow(name) << key << mods << keycode << virtualKey << text << byPosition << code;
  };
  const QString a = QString(QChar(0x430));
  row("ctrl+cyrillic a", 0x410, kCtrl, 38, 'A', a, Qt::Key_A, 1);
  row("ctrl+cyrillic a, no text", 0x410, kCtrl, 38, 'A', "", Qt::Key_A, 1);
  row("ctrl+shift+cyrillic dze at Z", 0x405, kCtrl | kShift, 52, 'Z', QString(QChar(0x405)),
      Qt::Key_Z, 26);
  row("ctrl+cyrillic ze at Y", 0x417, kCtrl, 29, 'Y', QString(QChar(0x437)), Qt::Key_Y, 25);
  row("ctrl+cyrillic es at C copies", 0x421, kCtrl, 54, 'C', QString(QChar(0x441)), Qt::Key_C,
      kNone);
  row("ctrl+cyrillic ve at V pastes", 0x412, kCtrl, 55, 'V', QString(QChar(0x432)), Qt::Key_V,
      kNone);
  row("ctrl+cyrillic dzhe at X cuts", 0x40F, kCtrl, 53, 'X', QString(QChar(0x45F)), Qt::Key_X,
      kNone);
  row("ctrl+cyrillic en at N", 0x41D, kCtrl, 57, 'N', QString(QChar(0x43D)), Qt::Key_N, 14);
  row("ctrl+Y at the US Z key keeps its letter", Qt::Key_Y, kCtrl, 52, 'Y', "", Qt::Key_Y, 25);
  row("ctrl+cyrillic sha off the letter rows", 0x428, kCtrl, 34, 0xDB, QString(QChar(0x448)), 0x428,
      kNone);
  row("ctrl+digit", Qt::Key_1, kCtrl, 10, '1', "1", Qt::Key_1, kNone);
  row("cyrillic a without ctrl", 0x410, kNo, 38, 'A', a, 0x410, 0xBF);
  row("ctrl+alt+cyrillic a", 0x410, kCtrl | kAlt, 38, 'A', "", 0x410, kNone);
  row("ctrl+cyrillic a, no native code", 0x410, kCtrl, 0, 0, a, 0x410, kNone);
  row("ctrl+home", Qt::Key_Home, kCtrl, 110, 0x24, "", Qt::Key_Home, 36);
}

void TestKeyCodes::ctrlLettersByPosition() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(uint, keycode);
  QFETCH(uint, virtualKey);
  QFETCH(QString, text);
  QFETCH(int, byPosition);
  QFETCH(int, expected);
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, keycode, virtualKey, 0, text);
  QCOMPARE(keyByPosition(event), byPosition);
  QCOMPARE(keyDownCode(event).value_or(kNone), expected);
}

void TestKeyCodes::usLetterPositions() {
  // Each of the 26 letters stands on exactly one key.
  QString letters;
  for (quint32 code = 0; code < 512; ++code)
    if (const std::optional<int> letter = usLetterAt(code)) letters += QChar(char16_t(*letter));
#ifdef Q_OS_WIN
  QCOMPARE(letters, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
#else
  QCOMPARE(letters, QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM"));
  QCOMPARE(usLetterAt(38), std::optional<int>(Qt::Key_A));
  QCOMPARE(usLetterAt(58), std::optional<int>(Qt::Key_M));
#endif
}

void TestKeyCodes::eightBit_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("empty") << QString() << QByteArray();
  QTest::newRow("ascii") << "Novi Sad 1(" << QByteArray("Novi Sad 1(");
  QTest::newRow("control characters") << "a\tb\x01" << QByteArray("a\tb\x01");
  QTest::newRow("latin-1") << QString::fromUtf8("é") << QByteArray("\xE9");
  QTest::newRow("beyond latin-1") << QString::fromUtf8("čž") << QByteArray("\xBF\xBF");
  QTest::newRow("surrogate pair is one") << QString::fromUcs4(U"a\U0001F600b")
                                         << QByteArray(
                                                "a\xBF"
                                                "b");
  QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("\xBFx");
}

void TestKeyCodes::eightBit() {
  QFETCH(QString, text);
  QFETCH(QByteArray, expected);
  QCOMPARE(QByteArray::fromStdString(toEightBit(text)), expected);
}

void TestKeyCodes::strokesGiveTheirCodeBack() {
  for (int code = 0; code <= 255; ++code) {
    const std::optional<KeyStroke> stroke = keyStrokeForCode(code);
    if (!stroke) continue;
    QCOMPARE(keyDownCode(stroke->key, stroke->modifiers, stroke->text).value_or(kNone), code);
  }
  QVERIFY(keyStrokeForCode('a').has_value());
  QVERIFY(keyStrokeForCode(8).has_value());
}

void TestKeyCodes::strokeForUnprintableCodeIsNone() {
  for (const int code : {0, 1, 9, 13, 27, 127, 128, 159, 256, -1})
    QVERIFY2(!keyStrokeForCode(code).has_value(), QByteArray::number(code));
}

QTEST_APPLESS_MAIN(TestKeyCodes)
#include "tst_key_codes.moc"

#include "tlabelededit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include "digit_picture.h"
#include "key_codes.h"

namespace {

const QString NumericPicture = QStringLiteral("99999");

bool isTypedCharacter(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  // Ctrl without Alt is a shortcut (Ctrl+A, Ctrl+V ...), never a character.
  if (mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) return false;
  return !event.text().isEmpty() && event.text().at(0).isPrint();
}

// The characters of `text`, each a text of its own (a surrogate pair stays
// whole), when every one of them is printable; otherwise `text` as one.
QStringList typedCharacters(const QString& text) {
  QStringList characters;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length =
        text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2
                                                                                               : 1;
    const QString character = text.mid(i, length);
    if (!QChar::isPrint(character.toUcs4().value(0))) return {text};
    characters.append(character);
    i += length - 1;
  }
  return characters;
}

// The Qt key of a typed character: its upper-case form, as Qt names keys.
int keyForCharacter(const QString& character) {
  const char32_t ch = character.toUcs4().value(0);
  return int(QChar::toUpper(ch));
}

}  // namespace

TLabeledEdit::TLabeledEdit(QWidget* owner) : QLineEdit(owner), m_label(new QLabel(owner)) {
  m_label->setFocusPolicy(Qt::NoFocus);
  m_label->setBuddy(this);
  m_label->installEventFilter(this);
  setMaxLength(MaxTextLength);
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (++m_editsSinceForgetting >= UndoSteps) forgetUndoHistory();
  });
  connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
    if (m_label) m_label->setObjectName(name + QStringLiteral("Label"));
  });
}

TLabeledEdit::~TLabeledEdit() {
  // Without an owner nobody else would delete the label.
  if (m_label && !m_label->parent()) delete m_label;
}

QLabel* TLabeledEdit::EditLabel() const { return m_label; }

void TLabeledEdit::setEditLabelCaption(const QString& text) {
  if (m_label) m_label->setText(text);
  setAccessibleName(text);
  placeLabel();
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  placeLabel();
}

void TLabeledEdit::setPicture(const QString& picture) {
  if (picture == NumericPicture) {
    if (!m_picture) m_picture = new DigitPicture(this);
    setMaxLength(32767);  // the picture keeps the length; see DigitPicture
    setValidator(m_picture);
    normalizeDigits();
  } else {
    setValidator(nullptr);
    setMaxLength(MaxTextLength);
  }
}

QString TLabeledEdit::Picture() const { return isNumeric() ? NumericPicture : QString(); }

int TLabeledEdit::Value() const { return isNumeric() ? DigitPicture::valueOf(text()) : 0; }

void TLabeledEdit::setValue(int value) {
  if (isNumeric()) value = qBound(0, value, 99999);
  setText(QString::number(value));
}

void TLabeledEdit::forgetUndoHistory() {
  // Called right after an edit, when nothing is selected: the caret is all
  // there is to keep.
  const int caret = cursorPosition();
  setText(text());  // which clears the undo history
  setCursorPosition(caret);
  m_editsSinceForgetting = 0;
}

bool TLabeledEdit::isNumeric() const { return m_picture && validator() == m_picture; }

void TLabeledEdit::placeLabel() {
  if (!m_label) return;
  const QFontMetrics metrics = m_label->fontMetrics();
  const int lineHeight = metrics.height();
  m_label->setGeometry(x(), y() - LabelGap - lineHeight, metrics.horizontalAdvance(m_label->text()),
                       lineHeight);
}

void TLabeledEdit::normalizeDigits() {
  const QString digits = QString::number(Value());
  if (text() != digits) setText(digits);
}

TLabeledEdit::Outcome TLabeledEdit::raiseKeyDown(int& key) {
  if (!OnKeyDown) return Outcome::Unchanged;
  const int code = key;
  const QPointer<TLabeledEdit> self(this);
  OnKeyDown(this, key);
  if (!self) return Outcome::Deleted;
  return key == code ? Outcome::Unchanged : Outcome::Replaced;
}

void TLabeledEdit::processCode(int code) {
  if (const std::optional<KeyStroke> stroke = keyStrokeForCode(code)) {
    QKeyEvent substitute(QEvent::KeyPress, stroke->key, stroke->modifiers, stroke->text);
    QLineEdit::event(&substitute);
  }
}

bool TLabeledEdit::event(QEvent* event) {
  // Caught here rather than in keyPressEvent, since QWidget::event moves the
  // focus on Tab without ever calling keyPressEvent.
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QLineEdit::event(event);
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  if (const int letter = keyByPosition(*keyEvent); letter != keyEvent->key()) {
    // Ctrl with a letter key of a layout without Latin letters: the edit
    // sees the letter of the key's position, with its control character.
    QKeyEvent byPosition(type, letter, keyEvent->modifiers(), keyEvent->nativeScanCode(),
                         keyEvent->nativeVirtualKey(), keyEvent->nativeModifiers(),
                         QString(QChar(char16_t(letter - Qt::Key_A + 1))), keyEvent->isAutoRepeat(),
                         quint16(keyEvent->count()));
    const bool handled = TLabeledEdit::event(&byPosition);
    event->setAccepted(byPosition.isAccepted());
    return handled;
  }
  if (type == QEvent::ShortcutOverride) return QLineEdit::event(event);
  if (const QStringList characters = typedCharacters(keyEvent->text());
      characters.size() > 1 && isTypedCharacter(*keyEvent)) {
    // Several characters in one press, as when key presses are compressed:
    // each is a key of its own, raised and inserted before the next.
    const QPointer<TLabeledEdit> self(this);
    for (const QString& character : characters) {
      if (!self) return true;
      QKeyEvent single(QEvent::KeyPress, keyForCharacter(character), keyEvent->modifiers(),
                       keyEvent->nativeScanCode(), keyEvent->nativeVirtualKey(),
                       keyEvent->nativeModifiers(), character, keyEvent->isAutoRepeat());
      TLabeledEdit::event(&single);
    }
    event->accept();
    return true;
  }
  const std::optional<int> code = keyDownCode(*keyEvent);
  if (!code) return QLineEdit::event(event);
  int key = *code;
  const Outcome outcome = raiseKeyDown(key);
  if (outcome == Outcome::Unchanged) return QLineEdit::event(event);
  if (outcome == Outcome::Replaced) processCode(key);
  event->accept();
  return true;
}

void TLabeledEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A commit of several characters, from a Compose sequence or an input
  // method, counts as those characters typed one by one: each raises the
  // key event and goes in before the next. The replacement goes with the
  // first, the preedit with the last.
  const QStringList characters = typedCharacters(event->commitString());
  if (characters.size() <= 1) {
    commitInput(event);
    return;
  }
  const QPointer<TLabeledEdit> self(this);
  for (qsizetype i = 0; i < characters.size() && self; ++i) {
    const bool first = i == 0;
    const bool last = i + 1 == characters.size();
    QInputMethodEvent piece(last ? event->preeditString() : QString(),
                            last ? event->attributes() : QList<QInputMethodEvent::Attribute>());
    piece.setCommitString(characters[i], first ? event->replacementStart() : 0,
                          first ? event->replacementLength() : 0);
    commitInput(&piece);
  }
}

void TLabeledEdit::commitInput(QInputMethodEvent* event) {
  // A character composed from dead keys or by an input method comes as a
  // commit here, not as a key press; it raises the key event all the same.
  const QString commit = event->commitString();
  const std::optional<int> code =
      commit.isEmpty() ? std::nullopt : keyDownCode(Qt::Key_unknown, Qt::NoModifier, commit);
  std::optional<int> replacement;
  if (code) {
    int key = *code;
    const Outcome outcome = raiseKeyDown(key);
    if (outcome == Outcome::Deleted) return;
    if (outcome == Outcome::Replaced) replacement = key;
  }
  if (replacement || (isNumeric() && !DigitPicture::isAllDigits(commit)))
    event->setCommitString(QString(), event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(event);
  if (replacement) processCode(*replacement);
}

void TLabeledEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool alt = mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::MetaModifier);
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();  // the window has no cancel button to press
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
      if (alt) break;
      if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        QLineEdit::keyPressEvent(event);  // returnPressed, editingFinished
      event->accept();
      focusNextPrevChild(event->key() != Qt::Key_Up);
      return;
    default:
      break;
  }
  if (isTypedCharacter(*event) &&
      ((isNumeric() && !DigitPicture::isAllDigits(event->text())) || !keyDownCode(*event))) {
    // Refused outright, so that a selection survives a typed letter; and a
    // character typed with Alt, which raises no key event, is not typed.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TLabeledEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);  // selects all for Tab, Backtab and shortcuts
  m_selectAllOnClick = event->reason() == Qt::MouseFocusReason;
}

void TLabeledEdit::focusOutEvent(QFocusEvent* event) {
  // A context menu of the edit's own takes the focus only for a while.
  if (isNumeric() && event->reason() != Qt::PopupFocusReason) normalizeDigits();
  m_selectAllOnClick = false;
  QLineEdit::focusOutEvent(event);
}

void TLabeledEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (m_selectAllOnClick) {
    m_selectAllOnClick = false;
    selectAll();
  }
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  placeLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  placeLabel();
}

bool TLabeledEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_label && event->type() == QEvent::FontChange) placeLabel();
  return QLineEdit::eventFilter(watched, event);
}

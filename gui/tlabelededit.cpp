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
  if (event->type() != QEvent::KeyPress) return QLineEdit::event(event);
  auto* keyEvent = static_cast<QKeyEvent*>(event);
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

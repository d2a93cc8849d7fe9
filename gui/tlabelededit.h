#pragma once

// TLabeledEdit: a one-line edit with its caption label standing 3 pixels
// above it, and a key event that runs before the edit acts on a key. With
// the picture "99999" it is a numeric edit of at most five digits; without
// one it holds at most 64 characters of text.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class DigitPicture;

class TLabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int MaxTextLength = 64;
  // QLineEdit keeps every change for undo and never trims its list; after
  // this many changes the history starts afresh, so that memory stays flat.
  static constexpr int UndoSteps = 256;
  static constexpr int LabelGap = 3;

  // Creates the edit and its label, both children of `owner`. The label's
  // object name follows the edit's: the edit's name plus "Label".
  explicit TLabeledEdit(QWidget* owner);
  ~TLabeledEdit() override;

  // The caption label; it never takes the focus.
  QLabel* EditLabel() const;

  // Sets the label's text, sizes the label to the text (one line high) and
  // places it above the edit; the edit's accessible name becomes the text.
  void setEditLabelCaption(const QString& text);

  // Moves and resizes the edit, and the label with it.
  void SetBounds(int left, int top, int width, int height);

  // "99999" makes a numeric edit (the text is rewritten as the digits of its
  // value); "" a plain text edit of at most 64 characters, the text cut to
  // that. Any other picture counts as "".
  void setPicture(const QString& picture);
  QString Picture() const;

  // The numeric edit's value: the number its digits denote, 0 when it is
  // empty. A plain edit's value is 0.
  int Value() const;

  // Shows `value` in decimal: a numeric edit shows the value bounded to 0 to
  // 99999, a plain edit the number with its sign.
  void setValue(int value);

  // Runs for every key press that raises the key event, before the edit acts
  // on the key; auto-repeats raise it again. A press or an input-method
  // commit of several characters raises it once for each, each before the
  // edit inserts it. Ctrl with a letter key goes by the key's position under
  // a layout without Latin letters, for the code and the edit's shortcuts. The handler may change
  // the code: the same code is processed normally, 0 swallows the key, and any other code is
  // processed as the key of keyStrokeForCode (a character typed, or Backspace), or swallowed where
  // that gives none.
  std::function<void(TLabeledEdit* sender, int& key)> OnKeyDown;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isNumeric() const;
  void placeLabel();
  // Rewrites a numeric edit's text as the digits of its value.
  void normalizeDigits();
  enum class Outcome { Unchanged, Replaced, Deleted };
  // Runs OnKeyDown with `key`, which then holds the code the handler left.
  Outcome raiseKeyDown(int& key);
  // Raises the key event for the one character that `event` commits, if
  // any, and lets the edit take the commit.
  void commitInput(QInputMethodEvent* event);
  // Acts on a code that a handler left in place of another one.
  void processCode(int code);
  // Starts the undo history afresh, keeping the text and the caret.
  void forgetUndoHistory();

  QPointer<QLabel> m_label;
  DigitPicture* m_picture = nullptr;
  bool m_selectAllOnClick = false;
  int m_editsSinceForgetting = 0;
};

#pragma once

// The wait message: a borderless box with the information icon and a text,
// put up before a long step that holds the event loop and taken down after
// it. It is on the screen, fully drawn, when MESSAGEDLG returns.

#include <QWidget>

class QLabel;

class TWaitMessage : public QWidget {
  Q_OBJECT

 public:
  explicit TWaitMessage(const QString& text);

  QLabel* textLabel() const { return m_text; }

  // Takes the message off the screen at once and frees it; the pointer is
  // invalid afterwards.
  void Destroy();

 private:
  QLabel* m_text;
};

// The message type that shows a wait message.
inline constexpr int WaitMessageType = 4;

// Shows `text` as a wait message and returns its window, which the caller
// destroys. Type WaitMessageType is the only one there is; any other type is
// the range failure of this layer (GUI 6002).
TWaitMessage* MESSAGEDLG(const QString& text, int type);

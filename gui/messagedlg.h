#pragma once

// The wait message: a borderless box with the information icon and a text,
// put up before a long step that holds the event loop and taken down after
// it. It is on the screen, fully drawn, when MESSAGEDLG returns.

#include <QWidget>
#include <memory>

class InputDeferral;
class QLabel;

class WaitMessage : public QWidget {
  Q_OBJECT

 public:
  explicit WaitMessage(const QString& text);
  ~WaitMessage() override;

  QLabel* textLabel() const { return m_text; }

  // Takes the message off the screen at once and frees it; the pointer is
  // invalid afterwards. Input that was queued while the message was up is
  // handled after it, in its order.
  void Destroy();

 private:
  QLabel* m_text;
  std::unique_ptr<InputDeferral> m_input;
};

// The message type that shows a wait message.
inline constexpr int WaitMessageType = 4;

// Shows `text` as a wait message and returns its window, which the caller
// destroys. Type WaitMessageType is the only one there is; any other type is
// the range failure of this layer (GUI 6002).
WaitMessage* MESSAGEDLG(const QString& text, int type);

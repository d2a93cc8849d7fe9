#pragma once

// The wait message: a borderless box with the information icon and a text,
// put up before a long step that holds the event loop and taken down after
// it. It is on the screen, fully drawn and on top, when MESSAGEDLG returns.

#include <QPointer>
#include <QWidget>
#include <memory>

class InputDeferral;
class QFrame;
class QLabel;

// The window of the wait messages. One is made on first use and kept,
// hidden, between messages: a message taken down and put up again looks to
// the user like a new one, and keeps its native window, its laid-out text
// and its icon's picture. It never takes the keyboard focus.
class WaitMessage : public QWidget {
  Q_OBJECT

 public:
  // The application's wait message window, made on the first call.
  static WaitMessage* window();
  // Frees the window, if made; called while the application object still
  // exists.
  static void freeWindow();

  QLabel* textLabel() const { return m_text; }
  QLabel* iconLabel() const { return m_icon; }

  // Lays the box out for `text`, unless it holds that text already.
  void setMessageText(const QString& text);

 private:
  WaitMessage();

  QFrame* m_panel;
  QLabel* m_icon;
  QLabel* m_text;
};

// One wait message on the screen, from MESSAGEDLG until Destroy(), or its
// destructor on any other path out of the scope that holds it; there is one
// at a time. Meanwhile user input is held back; the report box of a failure
// gets through. A failure that leaves the scope releases the input but
// leaves the message up under its report, which ends the run.
class ShownWaitMessage {
 public:
  ShownWaitMessage(const ShownWaitMessage&) = delete;
  ShownWaitMessage& operator=(const ShownWaitMessage&) = delete;
  ~ShownWaitMessage();

  WaitMessage* operator->() const { return m_window; }
  WaitMessage* window() const { return m_window; }

  // Takes the message off the screen at once; then the window that was
  // active when it came up is active again, with the keyboard focus where
  // it was, and the input queued meanwhile is handled, in its order. Later
  // calls do nothing.
  void Destroy();

 private:
  friend ShownWaitMessage MESSAGEDLG(const QString& text, int type);
  explicit ShownWaitMessage(WaitMessage* window);

  QPointer<WaitMessage> m_window;
  std::unique_ptr<InputDeferral> m_input;
  QPointer<QWidget> m_activeBefore;
  QPointer<QWidget> m_focusBefore;
  int m_unwindingAtShow;  // exceptions in flight when the message came up
};

// The message type that shows a wait message.
inline constexpr int WaitMessageType = 4;

// Shows `text` as a wait message and returns it; the caller destroys it.
// Type WaitMessageType is the only one there is; any other type is the
// range failure of this layer (GUI 6002).
[[nodiscard]] ShownWaitMessage MESSAGEDLG(const QString& text, int type);

#pragma once

// What assistive tools see of the wait message: a notification whose name
// is the message's text. Qt tells them each time the message is shown; a
// screen reader announces a notification as it appears, without moving the
// keyboard focus, as it does any transient message.

#include <QAccessibleWidget>

class WaitMessage;

class WaitMessageAccessible : public QAccessibleWidget {
 public:
  explicit WaitMessageAccessible(WaitMessage* message);

  // Installs, once per process, the factory that gives every wait message
  // this interface. Later calls do nothing.
  static void installFactory();

  // The step under the message holds the event loop, and a tool that was
  // told of the message asks for its text only afterwards: by then it is
  // gone. So, while assistive tools listen, `message` (shown and drawn)
  // answers them until one has read its text, for at most half a second;
  // input stays held back meanwhile. Returns at once while none listens.
  static void letToolsRead(WaitMessage* message);

  // Name: the message's text, as it is now.
  QString text(QAccessible::Text kind) const override;

 private:
  mutable bool m_read = false;
};

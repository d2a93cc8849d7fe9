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
  // told of the message would ask what it is and what it says only
  // afterwards, when it is gone. So, while assistive tools are on, `message`
  // (shown and drawn) answers them until one has read its text: for at most
  // half a second, and a tenth of one if no tool asks anything. Input stays
  // held back meanwhile. Returns at once while assistive tools are off.
  static void letToolsRead(WaitMessage* message);

  // What a tool asks first, and the message's text, as it is now.
  QAccessible::Role role() const override;
  QString text(QAccessible::Text kind) const override;

 private:
  mutable bool m_asked = false;
  mutable bool m_read = false;
};

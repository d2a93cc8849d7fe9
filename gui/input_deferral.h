#pragma once

// Holds back user input while a long step keeps the event loop waiting.
// Putting up the wait message has to let the window system map and draw it,
// and Qt cannot turn the loop once without also handing out input that was
// queued inside the program; that input is kept here instead and queued
// again, in its order and ahead of later events, when the step is over.
// Input for a modal window that comes up meanwhile, such as the report box
// of a failure, gets through.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;

class InputDeferral : public QObject {
 public:
  // Starts holding back input delivered to any object of the application.
  InputDeferral();
  // Same as release().
  ~InputDeferral() override;

  // Stops holding back and queues what was held, in the order it came;
  // input meant for an object that is gone meanwhile is dropped.
  void release();

  // True for the kinds of event that come from the user's keyboard, mouse,
  // wheel, touch screen or tablet.
  static bool isUserInput(const QEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> m_held;
  bool m_active = true;
};

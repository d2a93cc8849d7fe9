#include "input_deferral.h"

#include <QCoreApplication>
#include <QEvent>

InputDeferral::InputDeferral() { QCoreApplication::instance()->installEventFilter(this); }

InputDeferral::~InputDeferral() { release(); }

void InputDeferral::release() {
  if (!m_active) return;
  m_active = false;
  QCoreApplication::instance()->removeEventFilter(this);
  for (Held& held : m_held) {
    // High priority: ahead of whatever the step itself queued meanwhile.
    if (held.receiver)
      QCoreApplication::postEvent(held.receiver, held.event.release(), Qt::HighEventPriority);
  }
  m_held.clear();
}

bool InputDeferral::isUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

bool InputDeferral::eventFilter(QObject* watched, QEvent* event) {
  if (!m_active || !isUserInput(*event)) return false;
  m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

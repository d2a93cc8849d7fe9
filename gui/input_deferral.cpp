#include "input_deferral.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// True for input meant for the modal window that is up, such as the report
// box of a failure: it is the one window the user must be able to answer.
bool isForModalWindow(QObject* receiver) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  if (const auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == modal;
  if (const auto* window = qobject_cast<QWindow*>(receiver)) return window == modal->windowHandle();
  return false;
}

}  // namespace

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
  if (!m_active || !isUserInput(*event) || isForModalWindow(watched)) return false;
  m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

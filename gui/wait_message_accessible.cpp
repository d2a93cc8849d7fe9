#include "wait_message_accessible.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>

#include "messagedlg.h"

namespace {

constexpr int ReadingTimeMs = 500;

QAccessibleInterface* waitMessageFactory(const QString&, QObject* object) {
  auto* message = qobject_cast<WaitMessage*>(object);
  return message ? new WaitMessageAccessible(message) : nullptr;
}

}  // namespace

WaitMessageAccessible::WaitMessageAccessible(WaitMessage* message)
    : QAccessibleWidget(message, QAccessible::Notification) {}

void WaitMessageAccessible::installFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(waitMessageFactory);
    return true;
  }();
  (void)installed;
}

void WaitMessageAccessible::letToolsRead(WaitMessage* message) {
  if (!QAccessible::isActive()) return;
  auto* self = dynamic_cast<WaitMessageAccessible*>(QAccessible::queryAccessibleInterface(message));
  if (!self) return;
  // A read counts only while the message is up, so it may have come while
  // the message was being drawn; it ends this showing's wait.
  const QDeadlineTimer deadline(ReadingTimeMs);
  while (!self->m_read && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self->m_read) QThread::msleep(1);
  }
  self->m_read = false;
}

QString WaitMessageAccessible::text(QAccessible::Text kind) const {
  if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
  if (widget()->isVisible()) m_read = true;
  return static_cast<WaitMessage*>(widget())->textLabel()->text();
}

#include "wait_message_accessible.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>

#include "messagedlg.h"

namespace {

// How long a tool may take over the message, and to ask its first question.
constexpr int ReadingTimeMs = 500;
constexpr int FirstQuestionMs = 100;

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
  // Questions count only while the message is up, so they may have come
  // while it was being drawn. Where assistive tools are on but none listens
  // for messages, none asks: the wait ends soon.
  const QDeadlineTimer deadline(ReadingTimeMs);
  const QDeadlineTimer firstQuestion(FirstQuestionMs);
  while (!self->m_read && !deadline.hasExpired() &&
         (self->m_asked || !firstQuestion.hasExpired())) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self->m_read) QThread::msleep(1);
  }
  self->m_asked = self->m_read = false;
}

QAccessible::Role WaitMessageAccessible::role() const {
  if (widget()->isVisible()) m_asked = true;
  return QAccessibleWidget::role();
}

QString WaitMessageAccessible::text(QAccessible::Text kind) const {
  if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
  if (widget()->isVisible()) m_asked = m_read = true;
  return static_cast<WaitMessage*>(widget())->textLabel()->text();
}

#include "row_announcement.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "accessibility_bus.h"
#include "tstringgrid.h"

RowAnnouncement::RowAnnouncement(TStringGrid* grid) : QObject(grid), m_grid(grid) {
  connect(grid, &TStringGrid::rowAsked, this, &RowAnnouncement::rowAsked);
  connect(qApp, &QApplication::focusChanged, this, &RowAnnouncement::focusChanged);
}

QString RowAnnouncement::wordsForSelectedRow(bool found) const {
  if (m_grid->RowCount() < 1) return {};
  QStringList cells;
  for (int column = 1; column <= m_grid->columnCount(); ++column)
    cells.append(m_grid->cellText(m_grid->Row(), column));
  const QString row = cells.join(QStringLiteral(", "));
  return found || m_noMatchText.isEmpty() ? row : m_noMatchText + QLatin1Char(' ') + row;
}

void RowAnnouncement::rowAsked(int n) {
  QWidget* focus = QApplication::focusWidget();
  // In the grid itself the selection events say it; with no assistive tool
  // there is nobody to tell.
  if (!QAccessible::isActive() || !focus || focus == m_grid) return;
  m_pending = wordsForSelectedRow(n >= 1);
  m_pendingFor = focus;
  // Told once the key that asked has had its effect on the control, so that
  // the row is said after what the key itself makes a screen reader say.
  if (!m_queued) QTimer::singleShot(0, this, &RowAnnouncement::tell);
  m_queued = true;
}

void RowAnnouncement::tell() {
  m_queued = false;
  QWidget* target = m_pendingFor;
  m_pendingFor = nullptr;
  // A key that moved the focus (Tab, Enter) leaves the new control to speak.
  if (!target || target != QApplication::focusWidget()) return;
  // The same words again change nothing, so nothing is said twice.
  if (target->accessibleDescription() == m_pending) return;
  target->setAccessibleDescription(m_pending);
  sendTextChange(target, QAccessible::Description);
  m_described = target;
}

void RowAnnouncement::focusChanged(QWidget* old, QWidget*) {
  // Back in the control later, a screen reader reads its label and text
  // alone, as before any lookup.
  if (old && old == m_described) {
    old->setAccessibleDescription(QString());
    m_described = nullptr;
  }
}

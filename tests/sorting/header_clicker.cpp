/*
 * Turns a column and a fraction into a mouse click on the header, and counts wait messages through
 * an event filter on the application object, which sees the events of every widget. The filter is
 * in place from constructor to destructor, so each new object counts from zero.
 */
#include "header_clicker.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "messagedlg.h"
#include "tstringgrid.h"

HeaderClicker::HeaderClicker(TStringGrid* grid)
    : m_grid(grid), m_header(grid->findChild<QHeaderView*>()) {
  if (!m_header) qFatal("the list has no header");
  qApp->installEventFilter(this);
}

HeaderClicker::~HeaderClicker() { qApp->removeEventFilter(this); }

QPoint HeaderClicker::sectionPoint(int column, double fraction) const {
  const int section = m_header->logicalIndex(column - 1);
  const int left = m_header->sectionViewportPosition(section);
  const int width = m_header->sectionSize(section);
  // The clamp keeps the point inside the section: at width 100, fraction 1.0 gives 98. The inner
  // max keeps the upper bound from falling below 1, as std::clamp requires.
  const int x = left + std::clamp(int(width * fraction), 1, std::max(1, width - 2));
  return {x, m_header->height() / 2};
}

void HeaderClicker::click(int column, double fraction) {
  QTest::mouseClick(m_header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    sectionPoint(column, fraction));
}

bool HeaderClicker::waitMessageVisible() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<WaitMessage*>(window) && window->isVisible()) return true;
  return false;
}

bool HeaderClicker::eventFilter(QObject* watched, QEvent* event) {
  auto* message = qobject_cast<WaitMessage*>(watched);
  if (message && event->type() == QEvent::Show) {
    ++m_shown;
    m_texts.append(message->textLabel()->text());
  } else if (message && event->type() == QEvent::Hide) {
    ++m_hidden;
  }
  // False lets the event go on to its widget.
  return false;
}

QStringList shownRows(const TStringGrid* grid) {
  QStringList rows;
  for (int row = 1; row <= grid->RowCount(); ++row)
    rows.append(grid->cellText(row, 1) + '|' + grid->cellText(row, 2) + '|' +
                grid->cellText(row, 3));
  return rows;
}

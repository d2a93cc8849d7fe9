/*
 * Keeps a row of panels fitted to the bar: adding a panel or changing its width lays them out
 * directly, while a resize of the owner arrives through eventFilter(), dock() and the bar's own
 * resizeEvent().
 */
#include "tstatusbar.h"

#include <QEvent>
#include <QSizeGrip>
#include <algorithm>

#include "tstatuspanel.h"

TStatusBar::TStatusBar(QWidget* owner) : QWidget(owner), m_grip(new QSizeGrip(this)) {
  m_grip->setObjectName(QStringLiteral("sizeGrip"));
  owner->installEventFilter(this);
  dock();
}

void TStatusBar::addPanel(TStatusPanel* panel) {
  m_panels.push_back(panel);
  layoutPanels();
  // The grip is created before the panels, so each new panel would otherwise cover it.
  m_grip->raise();
}

void TStatusBar::layoutPanels() {
  int left = 0;
  for (std::size_t i = 0; i < m_panels.size(); ++i) {
    const bool last = i + 1 == m_panels.size();
    // In a 300 pixel bar, widths of 100, 80 and 50 come out as 100, 80 and 120.
    const int width = last ? std::max(0, this->width() - left) : m_panels[i]->Width();
    m_panels[i]->setGeometry(left, 0, width, height());
    left += width;
  }
  const QSize grip = m_grip->sizeHint();
  m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                      grip.height());
}

void TStatusBar::dock() {
  const QWidget* owner = parentWidget();
  setGeometry(0, owner->height() - BarHeight, owner->width(), BarHeight);
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) dock();
  return QWidget::eventFilter(watched, event);
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPanels();
}

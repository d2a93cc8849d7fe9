/*
 * Builds a sunken label that stores its width but leaves its geometry to the bar.
 */
#include "tstatuspanel.h"

#include "tstatusbar.h"

TStatusPanel::TStatusPanel(TStatusBar* owner) : QLabel(owner), m_owner(owner) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setIndent(2);
  setTextFormat(Qt::PlainText);
  setAlignment(AlignLeft);
  m_owner->addPanel(this);
}

void TStatusPanel::setAlignment(int alignment) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == AlignRight) horizontal = Qt::AlignRight;
  if (alignment == AlignCenter) horizontal = Qt::AlignHCenter;
  // Qualified, because otherwise the flags would convert to int and this method would call itself
  // without end.
  QLabel::setAlignment(horizontal | Qt::AlignVCenter);
}

void TStatusPanel::setWidth(int width) {
  m_width = width;
  m_owner->layoutPanels();
}

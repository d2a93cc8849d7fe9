// TStringGrid's answers to the user: keys, mouse buttons and drags, the
// wheel, the vertical scroll bar's actions and the focus. Every move goes
// through browse(), as selecting a row from the program does.

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "grid_browsing.h"
#include "tstringgrid.h"

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Keys other than the moves (letters, Left, Right, Enter) are taken and
  // do nothing: the grid has neither a cell cursor nor a search box.
  const GridMove move = gridMoveForKey(event->key());
  if (move != GridMove::None)
    browse([move](GridSelection& selection) { applyGridMove(selection, move); });
  event->accept();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton || button == Qt::RightButton) {
    const int line = lineAt(event->position().toPoint().y());
    const int row = TopRow() + line - 1;
    // Only a line that shows a row; the part below the last whole line and
    // the empty lines below the last row change nothing.
    if (line >= 1 && line <= VisibleLines() && row <= RowCount()) setRow(row);
    if (button == Qt::LeftButton) m_dragging = true;
  }
  event->accept();
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging || !(event->buttons() & Qt::LeftButton)) return;
  const int line = lineAt(event->position().toPoint().y());
  const int row = TopRow() + line - 1;
  // Outside the lines the selection goes on by one row per movement.
  if (line < 1) {
    browse([](GridSelection& selection) { selection.lineUp(); });
  } else if (line > VisibleLines()) {
    browse([](GridSelection& selection) { selection.lineDown(); });
  } else if (row <= RowCount() && row != Row()) {
    setRow(row);
  }
  event->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
  event->accept();
}

void TStringGrid::wheelEvent(QWheelEvent* event) { handleWheel(event); }

void TStringGrid::handleWheel(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (!isEnabled() || delta == 0) {
    event->ignore();
    return;
  }
  const int notches = wholeWheelNotches(m_wheelRemainder, delta);
  if (notches != 0) browse([notches](GridSelection& selection) { selection.wheel(notches); });
  event->accept();
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  // The second press of a double click comes as a double-click event alone,
  // which the header takes for no press at all: the click it belongs to
  // would raise nothing. It is handed to the header as the press it is, so
  // that every press and release on one section is a click.
  if (event->type() == QEvent::MouseButtonDblClick && watched == m_header->viewport()) {
    const auto* twice = static_cast<QMouseEvent*>(event);
    QMouseEvent press(QEvent::MouseButtonPress, twice->position(), twice->scenePosition(),
                      twice->globalPosition(), twice->button(), twice->buttons(),
                      twice->modifiers(), twice->pointingDevice());
    press.setTimestamp(twice->timestamp());
    QCoreApplication::sendEvent(watched, &press);
    event->setAccepted(press.isAccepted());
    return true;
  }
  // The wheel acts on the grid over its header and its scroll bars too.
  if (event->type() == QEvent::Wheel &&
      (watched == m_header || watched == m_header->viewport() || watched == verticalScrollBar() ||
       watched == horizontalScrollBar())) {
    handleWheel(static_cast<QWheelEvent*>(event));
    return true;
  }
  // The header is as high as a line of its own font and 4 pixels: a font of
  // its own, larger than the grid's, must not cut its captions.
  if (event->type() == QEvent::FontChange && watched == m_header) {
    updateGeometries();
    viewport()->update();
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TStringGrid::handleScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  const GridMove move = gridMoveForScrollAction(action);
  if (move != GridMove::None) {
    browse([move](GridSelection& selection) { applyGridMove(selection, move); });
  } else if (action == QAbstractSlider::SliderMove) {
    setRow(bar->sliderPosition());
  }
  // The bar has already moved by its own step; it shows the row selected.
  bar->setSliderPosition(Row());
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  repaintSelectedLine();
  emit focusEntered();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  repaintSelectedLine();
}

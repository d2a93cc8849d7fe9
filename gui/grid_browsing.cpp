#include "grid_browsing.h"

#include <QAbstractSlider>

GridMove gridMoveForKey(int key) {
  switch (key) {
    case Qt::Key_Up:
      return GridMove::LineUp;
    case Qt::Key_Down:
      return GridMove::LineDown;
    case Qt::Key_PageUp:
      return GridMove::PageUp;
    case Qt::Key_PageDown:
      return GridMove::PageDown;
    case Qt::Key_Home:
      return GridMove::Home;
    case Qt::Key_End:
      return GridMove::End;
    default:
      return GridMove::None;
  }
}

GridMove gridMoveForScrollAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return GridMove::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return GridMove::LineDown;
    case QAbstractSlider::SliderPageStepSub:
      return GridMove::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return GridMove::PageDown;
    case QAbstractSlider::SliderToMinimum:
      return GridMove::Home;
    case QAbstractSlider::SliderToMaximum:
      return GridMove::End;
    default:
      return GridMove::None;
  }
}

void applyGridMove(GridSelection& selection, GridMove move) {
  switch (move) {
    case GridMove::LineUp:
      selection.lineUp();
      break;
    case GridMove::LineDown:
      selection.lineDown();
      break;
    case GridMove::PageUp:
      selection.pageUp();
      break;
    case GridMove::PageDown:
      selection.pageDown();
      break;
    case GridMove::Home:
      selection.home();
      break;
    case GridMove::End:
      selection.end();
      break;
    case GridMove::None:
      break;
  }
}

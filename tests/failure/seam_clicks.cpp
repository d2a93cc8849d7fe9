/*
 * Posts the click to the header's viewport, in whose coordinates the point is computed: a section
 * starting at x 100 is clicked at (105, 5). The event queue owns both events.
 */
#include "seam_clicks.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include "tstringgrid.h"

void postHeaderClick(TStringGrid* grid, int section) {
  QWidget* sections = grid->header()->viewport();
  const QPoint at(grid->header()->sectionViewportPosition(section) + 5, 5);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(sections,
                                new QMouseEvent(type, at, sections->mapToGlobal(at), Qt::LeftButton,
                                                Qt::LeftButton, Qt::NoModifier));
}

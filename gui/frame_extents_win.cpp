#include <QWindow>

#include "frame_extents.h"

// Windows tells Qt its frame before the window is first shown: nothing to
// ask ahead.
void askFrameExtentsAhead() {}

QMargins frameExtents(QWindow* window) { return window ? window->frameMargins() : QMargins(); }

#pragma once

// The widths of the frame (title bar and borders) that the window manager
// puts around a top-level window, known before the window is first mapped,
// so that the window can be placed by its outer size on its very first show.

#include <QMargins>

class QWindow;

// Asks the window system, ahead of a window's first show and without
// waiting for its answers, what frameExtents() needs to know that does not
// depend on the window. Asking takes two steps, one a call: the names of
// the window manager's properties, then, once those are known, whether a
// window manager runs. Called as a form is made and again before its
// OnCreate, the first show then finds every answer there and waits for
// none where no window manager runs.
void askFrameExtentsAhead();

// On X with a window manager that answers _NET_REQUEST_FRAME_EXTENTS, the
// extents it will give `window` (asked for and waited on, at most a quarter
// of a second, when it has not set them yet); with no window manager, none.
// Elsewhere the platform's own frame margins, which a platform without
// frames gives as none.
QMargins frameExtents(QWindow* window);

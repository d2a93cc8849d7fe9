#pragma once

// Whether a window manager runs on the X server of $DISPLAY: one that
// follows the desktop conventions names its check window on the root.

bool windowManagerRunning();

#pragma once

// The socket of the program's connection to the accessibility bus, kept so
// that a crashing process can leave that bus at once. A screen reader
// waits on every program on the bus that it talks to; a crashed process
// that stays there, frozen while its report is shown, holds the reader up
// for many seconds before it reads the report's boxes. Plain C++, no Qt.

// Records `fd` as the accessibility bus connection's socket; -1 forgets it.
void recordAccessibilitySocket(int fd);

// Shuts the recorded socket down in both directions, so that the bus drops
// the program and tells the screen readers that it is gone; nothing when
// none is recorded. Async-signal-safe: the crash handler calls it.
void leaveAccessibilityBus();

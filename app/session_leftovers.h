#pragma once

// A run leaves nothing behind on the desktop. Where no session bus runs,
// the D-Bus library would start one of its own for the display (dbus-launch
// and dbus-daemon, which outlive the program, and a file under ~/.dbus):
// the program then goes without the session bus, as it needs none. Where
// one runs, accessibility reaches the desktop through it as usual. Without
// XDG_RUNTIME_DIR, Qt makes a fallback runtime folder in the temporary
// folder and leaves it there; the program takes away what it made.

// Before the application object.
void avoidSessionLeftovers();

// Right after the application object: removes the fallback runtime folder
// if Qt made it during this start-up and it is still empty.
void removeRuntimeFolderLeftover();

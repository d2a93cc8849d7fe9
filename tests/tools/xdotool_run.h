#pragma once

// Real mouse and keyboard input for the tests on an X display, through
// xdotool.

#include <QStringList>

// Runs xdotool with `arguments` and waits up to 10 seconds for it; true when
// it ended by itself with exit code 0.
bool runXdotool(const QStringList& arguments);

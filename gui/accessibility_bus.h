#pragma once

// Where the desktop has assistive tools switched on (its accessibility
// bus says so), Qt joins that bus in the background, once the event loop
// runs. The program shows its first wait message before then, so it waits
// for Qt to join first: a screen reader then hears that message too.

// Returns once Qt has joined the accessibility bus, or at once where the
// desktop has no assistive tools switched on or the platform offers no
// accessibility; after two seconds at most. Input stays held back meanwhile.
void joinAccessibilityBus();

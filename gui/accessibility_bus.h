#pragma once

// Where the desktop has assistive tools switched on (its accessibility
// bus says so), Qt joins that bus in the background, once the event loop
// runs. The program shows its first wait message before then, so it waits
// for Qt to join first: a screen reader then hears that message too.

// Returns once Qt has joined the accessibility bus, or at once where the
// desktop has no assistive tools switched on or the platform offers no
// accessibility; after two seconds at most. Input stays held back meanwhile.
void joinAccessibilityBus();

// Without a session bus named in the environment, D-Bus starts one of its
// own for the first program that asks (Qt's accessibility bridge asks),
// which writes to the home directory and keeps running after the program
// ends. Called before anything asks, this names no bus instead, so that
// every question finds none. A session bus named in the environment stays.
void refuseAutolaunchedSessionBus();

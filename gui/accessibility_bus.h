#pragma once

// The program on the desktop's accessibility bus. Qt's bridge joins that
// bus by itself, in the background, when the desktop has assistive tools
// switched on; but Qt 6.4's bridge then registers with the bus's registry
// through a blocking call, which holds the program for 25 seconds and more
// where the registry does not answer, and it never notices assistive tools
// switched on after the program started. So the bridge's joining is led
// from here: nothing before the main window is shown waits on the bus, its
// registry or a screen reader, and a stalled registry holds nothing up.

#include <QAccessible>

class QWidget;

// Called once the application object exists. Where the platform has Qt's
// bridge, takes over the bridge's news that the bus is ready, and hears
// the bus's status (org.a11y.Status), so that assistive tools switched on
// while the program runs (a screen reader started later) find it too.
// Asks the session bus only where the environment names one.
void watchAccessibilityBus();

// Called once the main window is on the screen: from now on the bridge
// joins the bus as soon as the bus is ready and its registry has answered
// a question (asked once the bridge's connection is there, and again every
// few seconds while it has not answered). Once joined, the socket of the
// bridge's connection is recorded for the crash handler
// (leaveAccessibilityBus()), and the control with the focus is told as if
// it had just been entered.
void letAccessibilityJoin();

// Called while a wait message is on the screen, the main window perhaps
// not yet shown (the loading at start): where the bus is ready and its
// registry has answered by now, the bridge joins at once; nothing waits
// for an answer still to come. True if the bridge joined now: assistive
// tools have then not been told of the message yet.
bool joinAccessibilityBusIfAnswered();

// Tells assistive tools that `widget`'s accessible name or description
// (`kind`) changed, after Qt's own event of that change. Qt 6.4's bridge
// sends such a change with the object where the new text belongs: a
// screen reader that speaks the new description of the focused control
// (Orca) fails on it, and a tool that keeps names keeps the old one. This
// sends the change once more, with the text. Nothing while Qt is not on
// the accessibility bus, and for other kinds of text.
void sendTextChange(QWidget* widget, QAccessible::Text kind);
void sendTextChange(QAccessibleInterface* accessible, QAccessible::Text kind);

// Tells assistive tools that `accessible` came on the screen (true) or
// left it, for an object whose showing Qt does not follow itself (a grid
// cell that scrolling moves in or out of view). A tool that keeps states
// would otherwise keep the old one. Nothing while Qt is not on the bus.
void sendShowingChange(QAccessibleInterface* accessible, bool showing);

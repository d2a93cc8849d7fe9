#include "accessibility_bus.h"

// Windows' assistive tools reach Qt through UI Automation, which Qt answers
// as soon as they ask: there is no bus to join or to leave.
void watchAccessibilityBus() {}

void letAccessibilityJoin() {}

bool joinAccessibilityBusIfAnswered() { return false; }

// UI Automation reads the new text from the widget.
void sendTextChange(QWidget*, QAccessible::Text) {}
void sendTextChange(QAccessibleInterface*, QAccessible::Text) {}

void sendShowingChange(QAccessibleInterface*, bool) {}

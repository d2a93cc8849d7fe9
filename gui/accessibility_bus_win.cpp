#include "accessibility_bus.h"

// Windows' assistive tools reach Qt through UI Automation, which Qt answers
// as soon as they ask: there is no bus to join.
void joinAccessibilityBus() {}

#pragma once

// One soak run on the real main window: it brings the window back to its
// state after start-up, then drives it with the events of one seed and
// checks it after each of them. A failure names the seed and the event, so
// that the run can be replayed up to that event.

#include <QString>
#include <cstdint>

class SoakReference;
class TFQEL;

// Leaves out of the test log the offscreen platform's warning that it
// cannot raise a window, which every wait message would add; every other
// message goes on to the handler installed before.
void dropRaiseWarnings();

// Puts `window` back as start-up leaves it: the sort toggle false, the
// directory built anew in postal order with row 1 selected, empty edits
// (the postal-number edit showing 0), the design sizes, the focus in the
// place edit.
void restoreStartupState(TFQEL* window);

// A text that tells the window's state apart: the three edits' texts, the
// grid's Row, RowPos and TopRow, the sort toggle and the directory's order
// (its postal numbers); equal texts mean equal states.
QString describeState(const TFQEL* window);

// Drives `window` with `events` random events drawn from `seed`, checking
// it against `reference` after each. Returns empty when every check held,
// otherwise the fault with the seed, the number of the event, the last
// events before it and the command line that replays the run.
QString runSoak(TFQEL* window, const SoakReference& reference, std::uint64_t seed, int events);

#pragma once

// What the test builds' seams do as a user would: a left click on a
// section of the list's header, posted as a press and a release.

class TStringGrid;

// Posts a press and a release of the left button 5 pixels into `section`
// (0-based) of `grid`'s header, to be handled by the event loop.
void postHeaderClick(TStringGrid* grid, int section);

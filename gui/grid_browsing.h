#pragma once

// Which selection move a key or a scroll-bar action of a TStringGrid makes:
// the table of the grid's keyboard and scroll-bar browsing, kept apart from
// the widget so that it can be read and checked on its own.

#include "grid_selection.h"

enum class GridMove { None, LineUp, LineDown, PageUp, PageDown, Home, End };

// The move of the Qt key code `key`: Up and Down arrows one line, Page Up
// and Page Down a page, Home and End the ends. Every other key, Left, Right
// and Enter included, is GridMove::None: it changes nothing in the grid.
GridMove gridMoveForKey(int key);

// The move of a QAbstractSlider::SliderAction on the vertical scroll bar:
// the arrows as the arrow keys, the areas beside the thumb as Page Up and
// Page Down, top and bottom as Home and End. Dragging the thumb
// (SliderMove) and anything else is GridMove::None; the grid handles the
// thumb by position.
GridMove gridMoveForScrollAction(int action);

// Applies `move` to `selection`; GridMove::None leaves it as it is.
void applyGridMove(GridSelection& selection, GridMove move);

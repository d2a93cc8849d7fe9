#pragma once

// The selection state of a grid that shows one table row per line: the
// selected row, the line it is shown on and the rules by which selecting,
// browsing and resizing move them. It knows no widget, so every rule can be
// checked on its own; after every public call 1 <= rowPos() <= max(1, lines)
// and rowPos() <= row() hold.

// Whole wheel notches in a wheel event of `angleDelta` eighths of a degree
// (120 to a notch), positive away from the user. Parts of a notch add up in
// `remainder` across events until they make a whole one; a turn the other
// way drops what was left over.
int wholeWheelNotches(int& remainder, int angleDelta);

class GridSelection {
 public:
  // The selected row, 1-based; 1 while no rows are bound.
  int row() const { return m_row; }
  // The line (1 = top line) that shows the selected row.
  int rowPos() const { return m_rowPos; }
  // The row shown on the top line: row() - rowPos() + 1.
  int topRow() const { return m_row - m_rowPos + 1; }
  // The number of rows bound, as counted when they were bound.
  int rowCount() const { return m_rowCount; }
  // The number of whole lines the view shows; 0 when not even one fits.
  int visibleLines() const { return m_visibleLines; }

  // Binds `rowCount` rows: unless it is 0, row and line are lowered to at
  // most rowCount; a row or line of 0 becomes 1. A negative count counts as 0.
  void bind(int rowCount);

  // The view now shows `lines` whole lines (negative counts as 0). The
  // selected row stays selected; its line is lowered into the view, and a
  // table that fits entirely is shown from its first row.
  void setVisibleLines(int lines);

  // Selects row n: n < 1 selects row 1, n beyond the rows the last row. The
  // line moves with the row, so a row already in view is selected without
  // scrolling, a row above the view becomes the top line and a row below it
  // the bottom line. Ends with resync().
  void select(int n);

  // Brings the state back to the rows bound: row 1 on the top line, the last
  // row (or beyond) on the bottom line, a table that fits from its first row.
  // Otherwise row and line stay, so the view keeps its top line.
  void resync();

  // The browsing moves. Each does nothing on the row it cannot leave (row 1
  // for the upward moves, the last row for the downward ones).
  void lineUp();
  void lineDown();
  // Page Down: to the bottom line, or from the bottom line a page further
  // (visible lines - 1 rows, at least 1), never beyond the last row.
  void pageDown();
  // Page Up: the mirror of pageDown(), towards row 1.
  void pageUp();
  void home() { select(1); }
  void end() { select(m_rowCount); }
  // One wheel event of `notches` whole notches, positive away from the user
  // (up): 1 notch moves one row, 2 notches three rows, 3 or more a page;
  // 0 does nothing.
  void wheel(int notches);

 private:
  int lastRow() const { return m_rowCount > 0 ? m_rowCount : 1; }
  int pageStep() const;

  int m_row = 1;
  int m_rowPos = 1;
  int m_rowCount = 0;
  int m_visibleLines = 0;
};

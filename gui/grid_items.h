#pragma once

// What a TStringGrid shows: a table of texts that the grid reads cell by
// cell whenever it paints. The grid holds the items by reference and never
// copies a cell, so a reordering of the data in place shows at the next
// repaint.

#include <string_view>

class GridItems {
 public:
  virtual ~GridItems() = default;

  // Number of rows; read once when the items are bound to a grid.
  virtual int count() const = 0;

  // Text of the cell at 1-based `row` and `column`; empty for a cell that
  // holds no text. Only called with 1 <= row <= count(). The text is 8-bit
  // (Latin-1) and stays valid until the data changes.
  virtual std::string_view cell(int row, int column) const = 0;
};

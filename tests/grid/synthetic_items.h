#pragma once

// A test table for TStringGrid: rows of three texts made up from the row
// number, "1xxxx", "MESTO nnnn" and "OPSTINA nnnn" by default. It counts
// the cells read, so a test can tell what a paint cost, and can reorder its
// rows in place as a sort would.

#include <array>
#include <string>
#include <vector>

#include "grid_items.h"

class SyntheticItems : public GridItems {
 public:
  // `rows` rows numbered from 1.
  explicit SyntheticItems(int rows);

  int count() const override { return static_cast<int>(m_rows.size()); }
  std::string_view cell(int row, int column) const override;

  // Cells read since the last resetReads().
  int reads() const { return m_reads; }
  void resetReads() { m_reads = 0; }
  // Reverses the order of the rows in place.
  void reverse();
  // Replaces the text of one cell (1-based row and column).
  void setCell(int row, int column, std::string text);
  // Appends one row; the count a grid read at binding does not change.
  void append(std::array<std::string, 3> row) { m_rows.push_back(std::move(row)); }

 private:
  std::vector<std::array<std::string, 3>> m_rows;
  mutable int m_reads = 0;
};

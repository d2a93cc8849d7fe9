/*
 * Keeps a made-up table in memory and serves its cells by 1-based row and column, counting the
 * reads.
 */
#include "synthetic_items.h"

#include <algorithm>
#include <cstdio>

SyntheticItems::SyntheticItems(int rows) {
  m_rows.reserve(static_cast<size_t>(std::max(rows, 0)));
  for (int i = 1; i <= rows; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", 10000 + i);
    m_rows.push_back({number, "MESTO " + std::to_string(i), "OPSTINA " + std::to_string(i)});
  }
}

std::string_view SyntheticItems::cell(int row, int column) const {
  ++m_reads;
  // An index of 0 wraps to a huge value, so at() throws; the read has been counted by then.
  return m_rows.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1));
}

void SyntheticItems::reverse() { std::reverse(m_rows.begin(), m_rows.end()); }

void SyntheticItems::setCell(int row, int column, std::string text) {
  m_rows.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1)) = std::move(text);
}

#include "grid_selection.h"

#include <algorithm>

int wholeWheelNotches(int& remainder, int angleDelta) {
  constexpr int WheelNotch = 120;
  if ((remainder > 0 && angleDelta < 0) || (remainder < 0 && angleDelta > 0)) remainder = 0;
  // Add in a wider type: a stream of huge deltas must not wrap around.
  const long long total = static_cast<long long>(remainder) + angleDelta;
  const long long notches = total / WheelNotch;
  remainder = static_cast<int>(total - notches * WheelNotch);
  return static_cast<int>(std::clamp<long long>(notches, -1000000, 1000000));
}

void GridSelection::bind(int rowCount) {
  m_rowCount = std::max(rowCount, 0);
  if (m_rowCount > 0) {
    m_row = std::min(m_row, m_rowCount);
    m_rowPos = std::min(m_rowPos, m_rowCount);
  }
  m_row = std::max(m_row, 1);
  m_rowPos = std::max(m_rowPos, 1);
}

void GridSelection::setVisibleLines(int lines) {
  m_visibleLines = std::max(lines, 0);
  // Without a whole line the selected row still counts as on line 1.
  m_rowPos = std::min(m_rowPos, std::max(m_visibleLines, 1));
  if (m_rowCount > 0 && m_rowCount <= m_visibleLines) m_rowPos = m_row;
  m_rowPos = std::clamp(m_rowPos, 1, m_row);
}

void GridSelection::select(int n) {
  n = std::max(n, 1);
  // The line moves by as much as the row; a wide jump may overflow an int
  // before the line is brought back into the view.
  long long pos = static_cast<long long>(m_rowPos) + n - m_row;
  m_row = n;
  if (pos == 0) pos = 1;
  if (pos > m_visibleLines) pos = m_visibleLines;
  m_rowPos = static_cast<int>(pos);
  resync();
  // A row far above the view has left the line negative: it becomes the
  // top line. This is also what the painting would do, and doing it here
  // keeps the state the caller reads equal to what is on screen.
  if (m_rowPos < 1) m_rowPos = 1;
}

void GridSelection::resync() {
  if (m_row <= 1) {
    m_row = 1;
    m_rowPos = 1;
  } else if (m_row >= m_rowCount) {
    m_row = lastRow();
    m_rowPos = m_visibleLines > 0 ? std::min(m_visibleLines, m_row) : 1;
  } else if (m_rowCount <= m_visibleLines) {
    m_rowPos = m_row;
  }
}

int GridSelection::pageStep() const {
  // With one line (or none) a page is one row, so that Page Down and Page
  // Up still move from the line they stand on.
  return std::max(m_visibleLines - 1, 1);
}

void GridSelection::lineUp() {
  if (m_row > 1) select(m_row - 1);
}

void GridSelection::lineDown() {
  if (m_row < m_rowCount) select(m_row + 1);
}

void GridSelection::pageDown() {
  if (m_row >= m_rowCount) return;
  const int bottom = std::max(m_visibleLines, 1);
  if (m_rowPos < bottom) {
    select(m_row + (bottom - m_rowPos));
  } else {
    select(m_row + pageStep());
  }
}

void GridSelection::pageUp() {
  if (m_row <= 1) return;
  if (m_rowPos > 1) {
    select(m_row - (m_rowPos - 1));
  } else {
    select(m_row - pageStep());
  }
}

void GridSelection::wheel(int notches) {
  const long long size = notches < 0 ? -static_cast<long long>(notches) : notches;
  if (size == 0) return;
  const bool up = notches > 0;
  if (size == 1) {
    up ? lineUp() : lineDown();
  } else if (size == 2) {
    select(up ? m_row - 3 : m_row + 3);
  } else {
    up ? pageUp() : pageDown();
  }
}

#include "grid_painter.h"

#include <QPainter>
#include <algorithm>

#include "grid_model.h"

namespace {
constexpr int TextMargin = 6;  // at the left and at the right of each cell
// The silver of the grid lines, whatever the palette.
const QColor GridLineColour(192, 192, 192);
const QColor InactiveHighlight(128, 128, 128);
}  // namespace

GridPainter::GridPainter(const GridModel& model, int rowHeight, QList<GridColumn> columns,
                         GridColours colours)
    : m_model(model),
      m_rowHeight(std::max(rowHeight, 1)),
      m_columns(std::move(columns)),
      m_colours(std::move(colours)) {}

GridColours GridPainter::coloursFor(const QPalette& palette, bool focused) {
  const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
  QColor selection = active;
  if (!focused) {
    selection = palette.color(QPalette::Inactive, QPalette::Highlight);
    // A palette with one highlight for both (Fusion's) would not show
    // whether the grid has the focus.
    if (selection == active) selection = InactiveHighlight;
  }
  const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
  return {palette.color(QPalette::Active, QPalette::Base),
          palette.color(QPalette::Active, QPalette::Text), GridLineColour, selection,
          palette.color(group, QPalette::HighlightedText)};
}

QRect GridPainter::lineRect(int line, int rowHeight, int width) {
  return QRect(0, (line - 1) * rowHeight - 1, width, rowHeight);
}

int GridPainter::rightEdge() const {
  int right = 0;
  for (const GridColumn& column : m_columns) right = std::max(right, column.left + column.width);
  return right;
}

void GridPainter::paint(QPainter& painter, const QRect& dirty, int width, int lines, int topRow,
                        int selectedRow) const {
  painter.fillRect(dirty, m_colours.base);
  // Only the lines that meet the dirty rectangle are read and drawn.
  const int first = std::max(1, (dirty.top() + 1) / m_rowHeight + 1);
  const int last = std::min(lines, (dirty.bottom() + 1) / m_rowHeight + 1);
  for (int line = first; line <= last; ++line) {
    const int row = topRow + line - 1;
    if (row < 1) continue;
    if (row > m_model.boundRows()) break;
    paintLine(painter, lineRect(line, m_rowHeight, width), row, row == selectedRow);
  }
}

void GridPainter::paintLine(QPainter& painter, const QRect& line, int row, bool selected) const {
  const int right = rightEdge();
  // The last pixel row belongs to the grid line under the line.
  const int contentHeight = line.height() - 1;
  if (selected) {
    const int left = m_columns.isEmpty() ? 0 : m_columns.front().left;
    painter.fillRect(QRect(left, line.top(), right - left, contentHeight), m_colours.selection);
  }
  painter.setPen(selected ? m_colours.selectedText : m_colours.text);
  for (int c = 0; c < m_columns.size(); ++c) {
    const GridColumn& column = m_columns.at(c);
    const QRect textRect(column.left + TextMargin, line.top(), column.width - 2 * TextMargin,
                         contentHeight);
    if (textRect.width() <= 0) continue;
    // Clipped at the cell's margin: a long text is cut, never elided, and
    // no character is taken as a mnemonic.
    painter.save();
    painter.setClipRect(textRect);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_model.cellText(row, c + 1));
    painter.restore();
  }
  painter.setPen(m_colours.lines);
  painter.drawLine(0, line.bottom(), right - 1, line.bottom());
  if (selected) return;  // the highlight runs across the cells unbroken
  for (const GridColumn& column : m_columns) {
    if (column.width <= 0) continue;
    const int x = column.left + column.width - 1;
    painter.drawLine(x, line.top(), x, line.bottom());
  }
}

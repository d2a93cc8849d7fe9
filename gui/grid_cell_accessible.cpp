#include "grid_cell_accessible.h"

#include <QHeaderView>
#include <QWidget>
#include <QWindow>

#include "accessibility_bus.h"
#include "tstringgrid.h"

GridCellAccessible::GridCellAccessible(TStringGrid* grid, int row, int column)
    : m_grid(grid), m_row(row), m_column(column) {}

bool GridCellAccessible::isValid() const {
  return m_grid && m_column >= 0 && m_column < m_grid->columnCount() && m_row >= -1;
}

QWindow* GridCellAccessible::window() const {
  return m_grid ? m_grid->window()->windowHandle() : nullptr;
}

QAccessibleInterface* GridCellAccessible::parent() const {
  return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
}

QString GridCellAccessible::text(QAccessible::Text kind) const {
  if (!m_grid || kind != QAccessible::Name) return {};
  if (isHeader()) return m_grid->caption(m_column + 1);
  m_toldName = m_grid->cellText(m_row + 1, m_column + 1);
  return *m_toldName;
}

void GridCellAccessible::tellChanges() {
  if (!m_grid || isHeader()) return;
  const bool showing = line() != 0;
  if (m_toldShowing && *m_toldShowing != showing) {
    m_toldShowing = showing;
    sendShowingChange(this, showing);
  }
  // A cell out of view tells its new text when it comes into view: a sort
  // would otherwise send one change for every cell ever read.
  if (showing && m_toldName && *m_toldName != m_grid->cellText(m_row + 1, m_column + 1)) {
    text(QAccessible::Name);
    sendTextChange(this, QAccessible::Name);
  }
}

int GridCellAccessible::line() const {
  if (!m_grid || isHeader()) return 0;
  const int line = m_row + 1 - m_grid->TopRow() + 1;
  return line >= 1 && line <= m_grid->VisibleLines() && m_row < m_grid->RowCount() ? line : 0;
}

QRect GridCellAccessible::rect() const {
  if (!m_grid) return {};
  const QHeaderView* header = m_grid->header();
  const int left = header->sectionViewportPosition(m_column);
  const int width = header->sectionSize(m_column);
  if (isHeader()) {
    const QRect section(left, 0, width, header->height());
    return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
  }
  const int shown = line();
  if (shown == 0) return {};
  const QRect lineRect = m_grid->lineRect(shown);
  const QRect cell(left, lineRect.top(), width, lineRect.height());
  return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role GridCellAccessible::role() const {
  return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State GridCellAccessible::state() const {
  QAccessible::State state;
  if (!m_grid || isHeader()) return state;
  state.selectable = true;
  state.focusable = true;
  state.selected = isSelected();
  state.focused = state.selected && m_grid->hasFocus();
  m_toldShowing = line() != 0;
  if (!*m_toldShowing) {
    state.invisible = true;
    state.offscreen = true;
  }
  return state;
}

void* GridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface && !isHeader())
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

bool GridCellAccessible::isSelected() const {
  return m_grid && !isHeader() && m_grid->RowCount() > 0 && m_row + 1 == m_grid->Row();
}

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
  QAccessibleInterface* grid = parent();
  QAccessibleInterface* header = grid ? grid->child(m_column) : nullptr;
  return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

#include "grid_accessible.h"

#include <QHeaderView>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "grid_cell_accessible.h"
#include "tstringgrid.h"

namespace {

QAccessibleInterface* gridFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("TStringGrid")) return nullptr;
  TStringGrid* grid = qobject_cast<TStringGrid*>(object);
  return grid ? new GridAccessible(grid) : nullptr;
}

// Child index of the first cell of the grid's selected row.
int selectedChild(const TStringGrid* grid) { return grid->Row() * grid->columnCount(); }

bool hasSelection(const TStringGrid* grid) {
  return QAccessible::isActive() && grid->RowCount() > 0 && grid->columnCount() > 0;
}

void sendChildEvent(TStringGrid* grid, QAccessible::Event type, int child) {
  QAccessibleEvent event(grid, type);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

// The selected row changed: a selection event on its first cell, and a
// focus event on it while the grid has the focus. Nothing while no
// assistive tool listens or no row is bound.
void announceSelection(TStringGrid* grid) {
  if (!hasSelection(grid)) return;
  sendChildEvent(grid, QAccessible::Selection, selectedChild(grid));
  if (grid->hasFocus()) sendChildEvent(grid, QAccessible::Focus, selectedChild(grid));
}

// The grid gained the focus: a focus event on the selected row's cell, so
// that a screen reader says where one is in the list. Sent once Qt has told
// of the grid's own focus, which would otherwise come after it and make the
// reader speak the table alone.
void announceFocus(TStringGrid* grid) {
  QTimer::singleShot(0, grid, [grid] {
    if (grid->hasFocus() && hasSelection(grid))
      sendChildEvent(grid, QAccessible::Focus, selectedChild(grid));
  });
}

// Other items were bound: the table is to be read anew.
void announceReset(TStringGrid* grid) {
  if (!QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

// The items were repainted, perhaps reordered: every cell may have a new text.
void announceContentsChanged(TStringGrid* grid) {
  if (!hasSelection(grid)) return;
  QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::DataChanged);
  event.setFirstRow(0);
  event.setLastRow(grid->RowCount() - 1);
  event.setFirstColumn(0);
  event.setLastColumn(grid->columnCount() - 1);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

GridAccessible::GridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {
  const auto announce = [this, grid](auto signal, void (*send)(TStringGrid*)) {
    m_announcements.append(QObject::connect(grid, signal, grid, [grid, send] { send(grid); }));
  };
  announce(&TStringGrid::selectionMoved, announceSelection);
  announce(&TStringGrid::focusEntered, announceFocus);
  announce(&TStringGrid::itemsBound, announceReset);
  announce(&TStringGrid::itemsRefreshed, announceContentsChanged);
  m_announcements.append(
      QObject::connect(grid, &TStringGrid::selectionMoved, grid, [this] { tellCellChanges(); }));
}

GridAccessible::~GridAccessible() {
  for (const QMetaObject::Connection& connection : std::as_const(m_announcements))
    QObject::disconnect(connection);
  forgetCells();
}

void GridAccessible::installFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(gridFactory);
    return true;
  }();
  (void)installed;
}

TStringGrid* GridAccessible::grid() const { return static_cast<TStringGrid*>(widget()); }

int GridAccessible::childIndex(int row, int column) const {
  return (row + 1) * columnCount() + column;
}

void GridAccessible::forgetCells() {
  for (const QAccessible::Id id : std::as_const(m_cells))
    QAccessible::deleteAccessibleInterface(id);
  m_cells.clear();
}

void GridAccessible::tellCellChanges() {
  if (!QAccessible::isActive()) return;
  for (const QAccessible::Id id : std::as_const(m_cells)) {
    if (auto* cell = dynamic_cast<GridCellAccessible*>(QAccessible::accessibleInterface(id)))
      cell->tellChanges();
  }
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::childCount() const {
  const long long count = (static_cast<long long>(rowCount()) + 1) * columnCount();
  return static_cast<int>(std::min<long long>(count, INT_MAX));
}

QAccessibleInterface* GridAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  if (const auto found = m_cells.constFind(index); found != m_cells.cend())
    return QAccessible::accessibleInterface(found.value());
  const int columns = columnCount();
  auto* cell = new GridCellAccessible(grid(), index / columns - 1, index % columns);
  m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
  if (!cell || cell->parent() != this) return -1;
  return childIndex(cell->rowIndex(), cell->columnIndex());
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const {
  QPoint global(x, y);
  const QHeaderView* header = grid()->header();
  // A point on the grid's frame, on the scroll bar or below the last whole
  // line counts as the nearest cell or section: a screen reader finds the
  // visible rows by asking for the grid's corners.
  if (QRect(grid()->mapToGlobal(QPoint(0, 0)), grid()->size()).contains(global)) {
    const QRect lines(grid()->viewport()->mapToGlobal(QPoint(0, 0)), grid()->viewport()->size());
    const QRect sections(header->viewport()->mapToGlobal(QPoint(0, 0)), header->viewport()->size());
    global.setX(std::clamp(global.x(), lines.left(), lines.right()));
    global.setY(std::clamp(global.y(), sections.top(), lines.bottom()));
  }
  const QPoint inHeader = header->viewport()->mapFromGlobal(global);
  if (header->viewport()->rect().contains(inHeader)) {
    const int column = header->logicalIndexAt(inHeader.x());
    return column >= 0 ? child(childIndex(-1, column)) : nullptr;
  }
  const QPoint inView = grid()->viewport()->mapFromGlobal(global);
  if (!grid()->viewport()->rect().contains(inView)) return nullptr;
  const int line = std::min(grid()->lineAt(inView.y()), grid()->VisibleLines());
  const int row = grid()->TopRow() + line - 1;
  const int column = header->logicalIndexAt(inView.x());
  if (line < 1 || line > grid()->VisibleLines() || row > rowCount() || column < 0) return nullptr;
  return child(childIndex(row - 1, column));
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  return child(childIndex(row, column));
}

int GridAccessible::selectedCellCount() const { return selectedRowCount() * columnCount(); }

QList<QAccessibleInterface*> GridAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  if (selectedRowCount() == 0) return cells;
  for (int column = 0; column < columnCount(); ++column)
    cells.append(cellAt(grid()->Row() - 1, column));
  return cells;
}

QString GridAccessible::columnDescription(int column) const { return grid()->caption(column + 1); }

int GridAccessible::selectedRowCount() const { return rowCount() > 0 ? 1 : 0; }

int GridAccessible::columnCount() const { return grid()->columnCount(); }

int GridAccessible::rowCount() const { return grid()->RowCount(); }

QList<int> GridAccessible::selectedRows() const {
  if (selectedRowCount() == 0) return {};
  return {grid()->Row() - 1};
}

bool GridAccessible::isRowSelected(int row) const {
  return selectedRowCount() > 0 && row == grid()->Row() - 1;
}

bool GridAccessible::selectRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  grid()->setRow(row + 1);
  return true;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  // Cells read their texts when asked, so a change of data needs nothing;
  // a new binding may leave cells beyond the rows, which are dropped.
  if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) forgetCells();
}

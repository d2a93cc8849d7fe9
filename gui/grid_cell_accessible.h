#pragma once

// One cell of a TStringGrid as assistive technologies see it: a table cell
// with its text, or, for table row -1, a column header with its caption.
// It holds only the grid and its position, so after a reordering it reads
// the text that is now at that place.

#include <QAccessibleInterface>
#include <QPointer>
#include <optional>

class TStringGrid;

class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // `row` and `column` count from 0; row -1 is the header.
  GridCellAccessible(TStringGrid* grid, int row, int column);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Name: the caption or the cell text; empty for other kinds of text.
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  // On screen: the section or the part of the line the cell covers; an
  // empty rectangle for a row that is not on a visible line.
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // Cell interface; a header cell does not offer it.
  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return m_column; }
  int rowIndex() const override { return m_row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Tells assistive tools what changed of this cell since they last asked:
  // whether it is on a visible line, and, while it is, its text. Qt
  // follows neither for a cell, and tools keep both; scrolling and sorting
  // change them.
  void tellChanges();

 private:
  bool isHeader() const { return m_row < 0; }
  // The line (1-based) that shows this cell's row, 0 if none does.
  int line() const;

  QPointer<TStringGrid> m_grid;
  int m_row;
  int m_column;
  // What assistive tools last learned: on a visible line, the text.
  mutable std::optional<bool> m_toldShowing;
  mutable std::optional<QString> m_toldName;
};

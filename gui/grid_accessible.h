#pragma once

// What assistive technologies see of a TStringGrid: a table with one column
// per caption and one row per bound row, its header cells, its cells' texts
// and the selected row, and the events that make a screen reader announce
// a new selected row, sent as the grid signals its changes. The interface
// is made by a factory that start-up installs; it reads everything from the
// grid when asked.

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QMetaObject>

class TStringGrid;

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridAccessible(TStringGrid* grid);
  ~GridAccessible() override;

  // Installs, once per process, the factory that gives every TStringGrid
  // this interface. Later calls do nothing.
  static void installFactory();

  // Children: the header cells (indices 0 to columns - 1), then the cells
  // row by row; childAt finds the cell or header section under a point.
  void* interface_cast(QAccessible::InterfaceType type) override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  // Table rows and columns count from 0, as the interface wants: table row
  // r is the grid's row r + 1.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  TStringGrid* grid() const;
  // Child index of the cell at table row (-1 for the header) and column.
  int childIndex(int row, int column) const;
  void forgetCells();
  // The cells made so far tell what scrolling or sorting changed of them.
  void tellCellChanges();

  // Cell interfaces made so far, by child index; QAccessible owns them.
  mutable QHash<int, QAccessible::Id> m_cells;
  // The grid's signals, heard while this interface exists.
  QList<QMetaObject::Connection> m_announcements;
};

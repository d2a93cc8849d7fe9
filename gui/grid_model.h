#pragma once

// The one place where a TStringGrid's cells and header captions are read:
// a read-only table model over the bound GridItems and the captions. The
// header view, the painting and the accessibility interface all ask it, so
// they always agree; it holds the items by reference and copies no cell.

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

#include "grid_items.h"

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(QObject* parent = nullptr);

  // Replaces the captions; the number of captions is the number of columns.
  void setCaptions(const QStringList& captions);
  // Binds the items (null unbinds) and counts their rows once, now.
  void setItems(std::shared_ptr<const GridItems> items);

  // Rows counted at the last binding, 0 with none bound.
  int boundRows() const { return m_rows; }
  int columns() const { return static_cast<int>(m_captions.size()); }
  // Caption of 1-based `column`; empty outside 1..columns().
  QString caption(int column) const;
  // Text of the cell at 1-based row and column, read from the items now;
  // empty outside the rows bound or the columns, and for a row the items no
  // longer hold.
  QString cellText(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const GridItems> m_items;
  QStringList m_captions;
  int m_rows = 0;
};

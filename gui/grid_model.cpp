#include "grid_model.h"

#include <string_view>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setCaptions(const QStringList& captions) {
  beginResetModel();
  m_captions = captions;
  endResetModel();
}

void GridModel::setItems(std::shared_ptr<const GridItems> items) {
  // Rows are removed and inserted rather than the model reset, so that a
  // horizontal header keeps its sections and their widths.
  if (m_rows > 0) {
    beginRemoveRows({}, 0, m_rows - 1);
    m_items.reset();
    m_rows = 0;
    endRemoveRows();
  }
  m_items = std::move(items);
  const int rows = m_items ? m_items->count() : 0;
  if (rows > 0) {
    beginInsertRows({}, 0, rows - 1);
    m_rows = rows;
    endInsertRows();
  }
}

QString GridModel::caption(int column) const {
  if (column < 1 || column > columns()) return {};
  return m_captions.at(column - 1);
}

QString GridModel::cellText(int row, int column) const {
  if (!m_items || row < 1 || row > m_rows || column < 1 || column > columns()) return {};
  if (row > m_items->count()) return {};
  const std::string_view text = m_items->cell(row, column);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return cellText(index.row() + 1, index.column() + 1);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return caption(section + 1);
  return {};
}

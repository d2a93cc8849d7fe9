/*
 * A key press reaches lookUp through the edit's onKey hook before QLineEdit inserts the character,
 * so the search joins the old text and the new character itself. The row it finds becomes the
 * view's selection, and the view asks the model for the cells it draws. Model and window both
 * refer to the caller's rows without copying them, and the model converts a text each time it is
 * asked.
 */
#include "key_repaint_reference.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <string_view>

int ReferenceDirectoryModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReferenceDirectoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant ReferenceDirectoryModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Fields count from 1 and columns from 0, so column 1, the place, reads field(2).
  const std::string& text = m_rows[static_cast<std::size_t>(index.row())].field(index.column() + 1);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant ReferenceDirectoryModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const captions[] = {"Postanski broj", "Mesto", "Opstina"};
  return section >= 0 && section < 3 ? QString::fromLatin1(captions[section]) : QVariant();
}

void ReferenceLineEdit::keyPressEvent(QKeyEvent* event) {
  if (onKey) onKey(event);
  QLineEdit::keyPressEvent(event);
}

ReferenceLookupWindow::ReferenceLookupWindow(const Directory& rows)
    : m_rows(rows), m_edit(new ReferenceLineEdit(this)), m_view(new QTableView(this)) {
  setObjectName(QStringLiteral("referenceWindow"));
  resize(544, 276);
  m_edit->setObjectName(QStringLiteral("referenceEdit"));
  m_edit->setGeometry(112, 24, 120, 21);
  m_edit->onKey = [this](QKeyEvent* event) { lookUp(event); };

  m_view->setObjectName(QStringLiteral("referenceView"));
  m_view->setGeometry(8, 56, 537, 193);
  // The view is the model's parent and deletes it.
  m_view->setModel(new ReferenceDirectoryModel(m_rows, m_view));
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_view->verticalHeader()->hide();
  // The main window's line height, so that both views show ten lines.
  m_view->verticalHeader()->setMinimumSectionSize(16);
  m_view->verticalHeader()->setDefaultSectionSize(16);
  m_view->horizontalHeader()->resizeSection(0, 100);
  m_view->horizontalHeader()->resizeSection(1, 220);
  m_view->horizontalHeader()->setStretchLastSection(true);
  // This comes last because selecting a row needs the model set above.
  reset();
}

void ReferenceLookupWindow::reset() {
  m_edit->clear();
  m_view->selectRow(0);
  m_view->scrollToTop();
}

void ReferenceLookupWindow::lookUp(QKeyEvent* event) {
  // With "be" in the edit and "o" pressed, the search text is "BEO".
  const QByteArray searchText = (m_edit->text() + event->text()).toUpper().toLatin1();
  // The prefix borrows searchText's bytes, which must stay unchanged during the scan.
  const std::string_view prefix(searchText.constData(),
                                static_cast<std::size_t>(searchText.size()));
  // Row 0 also results from an empty prefix, which every text starts with.
  int found = 0;
  for (std::size_t n = 0; n < m_rows.size(); ++n) {
    if (std::string_view(m_rows[n].field(2)).starts_with(prefix)) {
      found = static_cast<int>(n);
      break;
    }
  }
  m_view->selectRow(found);
  m_view->scrollTo(m_view->model()->index(found, 0));
}

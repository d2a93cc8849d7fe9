#pragma once

// The yardstick for a key into the place edit: a bare QLineEdit beside a
// QTableView over the same rows, in the same font and geometry as the main
// window's. A key scans the rows with a plain std::string_view prefix test
// and selects the row it finds (row 1 when none), which the view repaints
// at its next paint cycle, as Qt's item views do.

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "directory_row.h"

class QTableView;

// The rows as a read-only three-column table model; it keeps a reference.
class ReferenceDirectoryModel : public QAbstractTableModel {
 public:
  explicit ReferenceDirectoryModel(const Directory& rows, QObject* parent = nullptr)
      : QAbstractTableModel(parent), m_rows(rows) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // The cell's text for the display role; an empty variant for any other.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const Directory& m_rows;
};

// A line edit that hands every key press to `onKey` before it acts on it.
class ReferenceLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(QKeyEvent*)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class ReferenceLookupWindow : public QWidget {
 public:
  // Shows nothing yet; `rows` must outlive the window.
  explicit ReferenceLookupWindow(const Directory& rows);

  ReferenceLineEdit* edit() const { return m_edit; }
  QTableView* view() const { return m_view; }
  // Clears the edit and selects row 1 at the top of the view.
  void reset();

 private:
  // Selects the first row whose place begins with the edit's text plus the
  // key's character, upper-cased; row 1 when none does.
  void lookUp(QKeyEvent* event);

  const Directory& m_rows;
  ReferenceLineEdit* m_edit;
  QTableView* m_view;
};

#pragma once

// TStringGrid: a read-only grid of texts, one table row per line under a
// header of captions, with exactly one selected row that the view, the
// vertical scroll bar and the keyboard, mouse and wheel always keep in
// sight. It reads its cells from the bound items whenever it paints and
// never copies them; selecting and Refresh repaint before they return.

#include <QAbstractScrollArea>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "grid_items.h"
#include "grid_selection.h"

class QHeaderView;
class GridModel;
class RowAnnouncement;
struct GridColumn;

class TStringGrid : public QAbstractScrollArea {
  Q_OBJECT
  Q_PROPERTY(int Row READ Row WRITE setRow)
  Q_PROPERTY(int RowPos READ RowPos)
  Q_PROPERTY(int TopRow READ TopRow)
  Q_PROPERTY(int RowCount READ RowCount)
  Q_PROPERTY(int VisibleLines READ VisibleLines)

 public:
  // An empty grid owned by `owner`: no columns, no rows, row 1 on line 1,
  // both scroll bars allowed. The owner gives it its object name.
  explicit TStringGrid(QWidget* owner);
  ~TStringGrid() override;

  // Places the grid, outer frame included, in its owner's coordinates; the
  // lines, the columns and the scroll bar follow at once, shown or not.
  void SetBounds(int left, int top, int width, int height);
  // One centred header section per caption, in order; these are the columns.
  void setHeader(const QStringList& captions);
  // Whole-row selection. The grid has no cell cursor: the row is always
  // highlighted whole, and the value is kept only to be read back.
  void setRowSelect(bool on);
  bool rowSelect() const { return m_rowSelect; }
  // 0 no scroll bars, 1 horizontal only, 2 vertical only, 3 both. The
  // vertical bar is always shown; the horizontal one only while the columns
  // are wider than the view. Any other value is the failure 6003,
  // an invalid property value.
  void setScrollBars(int kind);
  int scrollBars() const { return m_scrollBars; }
  // Column widths in pixels, in column order; negative widths count as 0.
  // The last column still fills the width left of the vertical scroll bar.
  void setSizes(const QList<int>& widths);
  // There is no type-ahead search box; the value is kept only to be read back.
  void setShowSearch(bool on);
  bool showSearch() const { return m_showSearch; }
  // For screen readers: the words said before the row that Row := 0 or less
  // selects while the focus is in another control (see RowAnnouncement).
  void setNoMatchText(const QString& text);
  // Binds the very items (never a copy); their count is read now. Row and
  // line are lowered to the count, and the grid repaints at the next paint
  // cycle. Null is not an array: the argument error 6001.
  void setItems(std::shared_ptr<const GridItems> items);

  // The selected row, 1-based; 1 for an empty grid.
  int Row() const { return m_selection.row(); }
  // Selects row n (clamped to the rows, never rejected), scrolls it into
  // view, and repaints before returning; raises no event, keeps the focus.
  void setRow(int n);
  int RowPos() const { return m_selection.rowPos(); }
  int TopRow() const { return m_selection.topRow(); }
  int RowCount() const { return m_selection.rowCount(); }
  int VisibleLines() const { return m_selection.visibleLines(); }
  // The font's character height plus 5 pixels.
  int RowHeight() const;
  // The full line height of the header's font plus 4 pixels.
  int headerHeight() const;
  // Keeps the selected row and the top line, within what
  // GridSelection::resync() allows, updates the scroll bar and repaints
  // every line now.
  void Refresh();

  // Text of the cell at 1-based row and column; empty outside the items.
  Q_INVOKABLE QString cellText(int row, int column) const;
  // The number of columns, that is of captions.
  int columnCount() const;
  // Caption of 1-based `column`; empty outside the columns.
  QString caption(int column) const;
  // The rectangle of 1-based `line` in viewport coordinates (line 1 starts
  // one pixel above the viewport, under the header's bottom pixel row).
  QRect lineRect(int line) const;
  // The whole line at viewport height `y`: 0 above line 1, VisibleLines()
  // + 1 below the last whole line.
  int lineAt(int y) const;
  QHeaderView* header() const { return m_header; }

  // Called when a header section is clicked, on release, with the 1-based
  // column; not for a divider drag nor for the empty part of the header.
  std::function<void(TStringGrid* sender, int column)> OnHeaderClick;

 signals:
  // For assistive tools; the grid's accessible table turns them into the
  // events a screen reader announces. The selected row or the top line
  // moved, and after every Refresh.
  void selectionMoved();
  // Other items were bound.
  void itemsBound();
  // Refresh repainted the items, which may have been reordered in place;
  // selectionMoved follows.
  void itemsRefreshed();
  // The grid gained the keyboard focus.
  void focusEntered();
  // Row := n was asked, with the n asked (0 or less selects row 1), even
  // where the selected row stays.
  void rowAsked(int n);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void createHeader();
  void applySelection(const GridSelection& before);
  // Applies a selection move and shows its result: scroll bar, the lines
  // that changed, and the events for assistive tools.
  void browse(const std::function<void(GridSelection&)>& move);
  void repaintSelectedLine();
  void handleWheel(QWheelEvent* event);
  void handleScrollAction(int action);
  void updateGeometries();
  void updateColumns();
  QList<GridColumn> columns() const;
  void syncScrollBar();

  GridModel* m_model = nullptr;
  RowAnnouncement* m_announcement = nullptr;
  QHeaderView* m_header = nullptr;
  GridSelection m_selection;
  QList<int> m_sizes;
  int m_scrollBars = 3;
  int m_wheelRemainder = 0;
  bool m_rowSelect = true;
  bool m_showSearch = false;
  bool m_dragging = false;
  bool m_syncingScrollBar = false;
};

#pragma once

// Paints the lines of a TStringGrid from its model: background, cell texts
// and silver grid lines, the selected row across all its cells in the
// selection colours. It reads only the rows of the lines it paints, so a
// paint costs the same whatever the number of rows.

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>

class QPainter;
class GridModel;

struct GridColumn {
  int left = 0;  // in view coordinates, after any horizontal scrolling
  int width = 0;
};

struct GridColours {
  QColor base;          // background of the view and of unselected cells
  QColor text;          // text of unselected cells
  QColor lines;         // the grid lines
  QColor selection;     // background of the selected row
  QColor selectedText;  // text of the selected row
};

class GridPainter {
 public:
  GridPainter(const GridModel& model, int rowHeight, QList<GridColumn> columns,
              GridColours colours);

  // The colours from `palette`: Base and Text for the cells, silver grid
  // lines, and Highlight and HighlightedText of the Active group while the
  // grid has the focus, of the Inactive group while it has not. Where the
  // two highlights are the same, the one without focus is grey (128, 128,
  // 128, an inactive title bar), so that the selection always shows whether
  // the grid has the focus. The palette itself is left as it is: a palette
  // whose groups differ would make Qt repaint the whole grid whenever the
  // window is activated or deactivated.
  static GridColours coloursFor(const QPalette& palette, bool focused);

  // The rectangle of 1-based `line` in a view `width` pixels wide. Line 1
  // starts one pixel above the view, on the header's bottom pixel row, so
  // each line's last pixel row, the one its grid line takes, is in view.
  static QRect lineRect(int line, int rowHeight, int width);

  // Paints `dirty` of a view `width` pixels wide with `lines` whole lines
  // whose top line shows row `topRow`; `selectedRow` is highlighted. Lines
  // below the last row, and the part below the last whole line, show only
  // the background.
  void paint(QPainter& painter, const QRect& dirty, int width, int lines, int topRow,
             int selectedRow) const;

 private:
  void paintLine(QPainter& painter, const QRect& line, int row, bool selected) const;
  int rightEdge() const;

  const GridModel& m_model;
  int m_rowHeight;
  QList<GridColumn> m_columns;
  GridColours m_colours;
};

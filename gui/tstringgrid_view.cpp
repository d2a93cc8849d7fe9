// TStringGrid as it shows its items: construction and settings, binding,
// the selected row kept in view with the scroll bar, the layout of header,
// lines and columns, and the painting. What the user does to it is in
// tstringgrid_input.cpp.

#include "tstringgrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "grid_model.h"
#include "grid_painter.h"
#include "gui_error.h"
#include "row_announcement.h"

TStringGrid::TStringGrid(QWidget* owner)
    : QAbstractScrollArea(owner),
      m_model(new GridModel(this)),
      m_announcement(new RowAnnouncement(this)) {
  // A sunken client edge of 2 pixels on each side.
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // the painting fills every pixel
  createHeader();
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(1);
  bar->installEventFilter(this);
  horizontalScrollBar()->installEventFilter(this);
  connect(bar, &QAbstractSlider::actionTriggered, this, &TStringGrid::handleScrollAction);
  // Moves of the bar that come without an action, such as "Scroll here".
  connect(bar, &QAbstractSlider::valueChanged, this, [this](int value) {
    if (!m_syncingScrollBar && value != Row()) setRow(value);
  });
  setScrollBars(3);
  updateGeometries();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::createHeader() {
  m_header = new QHeaderView(Qt::Horizontal, this);
  m_header->setModel(m_model);
  m_header->setSectionsClickable(true);
  m_header->setSectionsMovable(false);
  m_header->setSortIndicatorShown(false);
  m_header->setHighlightSections(false);
  m_header->setStretchLastSection(false);  // the last column is fitted by updateColumns()
  m_header->setDefaultAlignment(Qt::AlignCenter);
  m_header->setFocusPolicy(Qt::NoFocus);
  m_header->installEventFilter(this);
  m_header->viewport()->installEventFilter(this);
  connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
    if (OnHeaderClick) OnHeaderClick(this, logical + 1);
  });
  connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int) {
    if (logical != m_header->count() - 1) updateColumns();
    viewport()->update();
  });
}

void TStringGrid::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  // A hidden widget hears of its new size only when shown; the owner may
  // select rows before that, which needs the lines of the new size now.
  if (testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent resize(size(), size());
    QCoreApplication::sendEvent(this, &resize);  // lays out the viewport and the bars
    updateGeometries();
  }
}

void TStringGrid::setHeader(const QStringList& captions) {
  m_model->setCaptions(captions);
  const int count = m_header->count();
  for (int i = 0; i < count; ++i) {
    // The last column is fitted to the view, so its divider is not dragged.
    m_header->setSectionResizeMode(i,
                                   i == count - 1 ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (i < m_sizes.size()) m_header->resizeSection(i, std::max(m_sizes.at(i), 0));
  }
  updateColumns();
  viewport()->update();
}

void TStringGrid::setNoMatchText(const QString& text) { m_announcement->setNoMatchText(text); }

void TStringGrid::setRowSelect(bool on) { m_rowSelect = on; }

void TStringGrid::setScrollBars(int kind) {
  if (kind < 0 || kind > 3) raiseGuiError(GuiInvalidPropertyValue, "TStringGrid.ScrollBars");
  m_scrollBars = kind;
  // The vertical bar stays whether or not the rows fit, so that the columns
  // always end at the same place.
  setVerticalScrollBarPolicy((kind & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy((kind & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  updateGeometries();
}

void TStringGrid::setSizes(const QList<int>& widths) {
  m_sizes = widths;
  for (int i = 0; i < std::min<int>(m_header->count(), m_sizes.size()); ++i)
    m_header->resizeSection(i, std::max(m_sizes.at(i), 0));
  updateColumns();
}

void TStringGrid::setShowSearch(bool on) { m_showSearch = on; }

void TStringGrid::setItems(std::shared_ptr<const GridItems> items) {
  if (!items) raiseGuiError(GuiArgumentError, "TStringGrid.Items");
  m_model->setItems(std::move(items));
  m_selection.bind(m_model->boundRows());
  syncScrollBar();
  viewport()->update();
  emit itemsBound();
}

void TStringGrid::setRow(int n) {
  browse([n](GridSelection& selection) { selection.select(n); });
  emit rowAsked(n);
}

void TStringGrid::Refresh() {
  m_selection.resync();
  syncScrollBar();
  viewport()->repaint();
  emit itemsRefreshed();
  emit selectionMoved();
}

int TStringGrid::RowHeight() const { return QFontInfo(font()).pixelSize() + 5; }

int TStringGrid::headerHeight() const { return m_header->fontMetrics().height() + 4; }

QString TStringGrid::cellText(int row, int column) const { return m_model->cellText(row, column); }

int TStringGrid::columnCount() const { return m_model->columns(); }

QString TStringGrid::caption(int column) const { return m_model->caption(column); }

QRect TStringGrid::lineRect(int line) const {
  return GridPainter::lineRect(line, RowHeight(), viewport()->width());
}

int TStringGrid::lineAt(int y) const {
  if (y < 0) return 0;
  return std::min((y + 1) / RowHeight() + 1, VisibleLines() + 1);
}

void TStringGrid::browse(const std::function<void(GridSelection&)>& move) {
  const GridSelection before = m_selection;
  move(m_selection);
  applySelection(before);
}

void TStringGrid::applySelection(const GridSelection& before) {
  syncScrollBar();
  const int lines = VisibleLines();
  if (viewport()->isVisible() && lines > 0) {
    const int shift = TopRow() - before.topRow();
    QRegion dirty;
    const auto addRow = [&](int row) {
      const int line = row - TopRow() + 1;
      if (line >= 1 && line <= lines) dirty += lineRect(line);
    };
    if (shift == 0 || (std::abs(shift) == 1 && lines >= 2)) {
      // Keeping the view costs the two lines that change; a shift by one
      // line moves the image and draws the line that comes into view.
      if (shift != 0) {
        const QRect linesArea(0, 0, viewport()->width(), lines * RowHeight() - 1);
        viewport()->scroll(0, -shift * RowHeight(), linesArea);
      }
      addRow(before.row());
      addRow(Row());
    } else {
      dirty = viewport()->rect();
    }
    viewport()->repaint(dirty);
  }
  if (Row() != before.row() || TopRow() != before.topRow()) emit selectionMoved();
}

void TStringGrid::repaintSelectedLine() {
  if (RowCount() > 0 && VisibleLines() > 0) viewport()->update(lineRect(RowPos()));
}

void TStringGrid::syncScrollBar() {
  QScopedValueRollback guard(m_syncingScrollBar, true);
  QScrollBar* bar = verticalScrollBar();
  const int last = std::max(RowCount(), 1);
  if (bar->minimum() != 1 || bar->maximum() != last) bar->setRange(1, last);
  bar->setPageStep(std::max(VisibleLines(), 1));
  bar->setValue(Row());
}

void TStringGrid::updateGeometries() {
  const int height = headerHeight();
  if (viewportMargins().top() != height) setViewportMargins(0, height, 0, 0);
  const QRect area = viewport()->geometry();
  m_header->setGeometry(area.left(), area.top() - height, area.width(), height);
  updateColumns();
  m_selection.setVisibleLines((viewport()->height() + 1) / RowHeight());
  syncScrollBar();
}

void TStringGrid::updateColumns() {
  const int count = m_header->count();
  const int width = viewport()->width();
  if (count > 0) {
    int front = 0;
    for (int i = 0; i < count - 1; ++i) front += m_header->sectionSize(i);
    const int own = count - 1 < m_sizes.size() ? std::max(m_sizes.at(count - 1), 0)
                                               : m_header->defaultSectionSize();
    const int remainder = width - front;
    const int last = remainder > 0 ? remainder : own;
    if (m_header->sectionSize(count - 1) != last) m_header->resizeSection(count - 1, last);
  }
  horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - width));
  horizontalScrollBar()->setPageStep(std::max(width, 1));
}

void TStringGrid::scrollContentsBy(int dx, int) {
  // The vertical bar follows the selection and never scrolls by itself;
  // only a horizontal move shifts the columns.
  if (dx == 0) return;
  m_header->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

QList<GridColumn> TStringGrid::columns() const {
  QList<GridColumn> result;
  for (int i = 0; i < m_header->count(); ++i)
    result.append({m_header->sectionViewportPosition(i), m_header->sectionSize(i)});
  return result;
}

void TStringGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  GridPainter(*m_model, RowHeight(), columns(), GridPainter::coloursFor(palette(), hasFocus()))
      .paint(painter, event->rect(), viewport()->width(), VisibleLines(), TopRow(),
             RowCount() > 0 ? Row() : 0);
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateGeometries();
}

void TStringGrid::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    updateGeometries();
    viewport()->update();
  }
}

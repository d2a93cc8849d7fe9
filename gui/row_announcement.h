#pragma once

// What a screen reader hears of a row that the program selects in a grid
// while the keyboard focus stays in another control, as a lookup typed into
// an edit does: the row's cells, given as the accessible description of the
// control with the focus, which a screen reader speaks when the focused
// control's description changes. The focus and the control's text stay as
// they are. A row asked with 0 or less (a search that found nothing) is
// said with the grid's no-match text in front.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TStringGrid;

class RowAnnouncement : public QObject {
  Q_OBJECT

 public:
  // Hears `grid`, which owns it.
  explicit RowAnnouncement(TStringGrid* grid);

  // The words said before a row asked with 0 or less; empty by default.
  void setNoMatchText(const QString& text) { m_noMatchText = text; }

  // The words for the grid's selected row: its cells, separated by commas,
  // behind the no-match text when `found` is false. Empty for a grid
  // without rows.
  QString wordsForSelectedRow(bool found) const;

 private:
  void rowAsked(int n);
  void tell();
  void focusChanged(QWidget* old, QWidget* now);

  TStringGrid* m_grid;
  QString m_noMatchText;
  // The newest row not told yet, and the control that had the focus when
  // it was asked; an older one not told yet is replaced.
  QString m_pending;
  QPointer<QWidget> m_pendingFor;
  bool m_queued = false;
  // The control whose description tells a row, until it loses the focus.
  QPointer<QWidget> m_described;
};

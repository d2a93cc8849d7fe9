#pragma once

// Clicks the header sections of the main window's list as a user does, with
// the mouse on the header's viewport, and watches the wait message that a
// sort puts up: how often it was shown and hidden, and with which texts.

#include <QObject>
#include <QPoint>
#include <QStringList>

class QHeaderView;
class TStringGrid;

class HeaderClicker : public QObject {
  Q_OBJECT

 public:
  // Watches every wait message of the application from now on.
  explicit HeaderClicker(TStringGrid* grid);
  ~HeaderClicker() override;

  // The header inside the grid, found as a user-facing child widget.
  QHeaderView* header() const { return m_header; }
  // The point of 1-based `column`'s section at `fraction` of its width
  // (0.5 the centre), half-way down the header, in viewport coordinates.
  QPoint sectionPoint(int column, double fraction = 0.5) const;
  // Presses and releases the left button at that point.
  void click(int column, double fraction = 0.5);

  int shown() const { return m_shown; }
  int hidden() const { return m_hidden; }
  // The texts of the wait messages shown, in order.
  QStringList texts() const { return m_texts; }
  // True while any wait message is on the screen.
  static bool waitMessageVisible();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TStringGrid* m_grid;
  QHeaderView* m_header;
  int m_shown = 0;
  int m_hidden = 0;
  QStringList m_texts;
};

// The whole list as the user can read it, one "postal|place|municipality"
// text per row, in the list's order.
QStringList shownRows(const TStringGrid* grid);

#pragma once

// Watches the main window while a key goes into an edit: what the grid's
// current row was at its last repaint and at the moment an edit's text
// changed. With it a test shows that the list moved and repainted before
// the edit displayed the key.

#include <QObject>
#include <optional>

class TFQEL;

class RowProbe : public QObject {
  Q_OBJECT

 public:
  // Starts watching the three edits and the grid's viewport of `window`.
  explicit RowProbe(TFQEL* window);

  // Forgets everything seen so far; call it right before a key.
  void arm();

  // The grid's Row at the first change of an edit's text since arm(); empty
  // when no text changed.
  std::optional<int> rowWhenTextChanged() const { return m_rowWhenTextChanged; }
  // The grid's Row at its last repaint since arm() that came before the
  // first text change (or at all, when no text changed); empty without one.
  std::optional<int> rowAtLastPaintBeforeText() const { return m_rowAtLastPaint; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void textChanged();

  TFQEL* m_window;
  std::optional<int> m_rowWhenTextChanged;
  std::optional<int> m_rowAtLastPaint;
};

/*
 * Records the grid's row at two moments, its last paint before an edit's text changes and the
 * first such change itself, until arm() clears both for a new measurement.
 */
#include "row_probe.h"

#include <QEvent>

#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

RowProbe::RowProbe(TFQEL* window) : QObject(window), m_window(window) {
  for (TLabeledEdit* edit : {window->ePBroj, window->eMesto, window->eOpstina})
    connect(edit, &QLineEdit::textChanged, this, &RowProbe::textChanged);
  window->sgSpisak->viewport()->installEventFilter(this);
}

void RowProbe::arm() {
  m_rowWhenTextChanged.reset();
  m_rowAtLastPaint.reset();
}

// Returning false lets the paint go on to the viewport; the probe only watches.
bool RowProbe::eventFilter(QObject* watched, QEvent* event) {
  // Paints after the text changed belong to the edit's turn, not the lookup's.
  if (event->type() == QEvent::Paint && watched == m_window->sgSpisak->viewport() &&
      !m_rowWhenTextChanged)
    m_rowAtLastPaint = m_window->sgSpisak->Row();
  return false;
}

void RowProbe::textChanged() {
  // Later changes are ignored until arm(), so the value stays that of the first one.
  if (!m_rowWhenTextChanged) m_rowWhenTextChanged = m_window->sgSpisak->Row();
}

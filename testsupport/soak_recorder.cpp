/*
 * Puts a recording layer around the window's handlers: each wrapper notes the state, runs the
 * original handler and notes the state again, and the calls pile up until a take method empties
 * their list. The wrappers capture the recorder, so its destructor must put the originals back.
 */
#include "soak_recorder.h"

#include <utility>

#include "sort_toggle.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

// The initialisers copy the handlers before the body replaces them; copied later, they would be
// the wrappers, and the destructor would restore calls into a dead recorder.
SoakRecorder::SoakRecorder(TFQEL* window)
    : m_window(window),
      m_originalKeyDowns{window->ePBroj->OnKeyDown, window->eMesto->OnKeyDown,
                         window->eOpstina->OnKeyDown},
      m_originalHeaderClick(window->sgSpisak->OnHeaderClick) {
  wrap(window->ePBroj);
  wrap(window->eMesto);
  wrap(window->eOpstina);
  TStringGrid* grid = window->sgSpisak;
  grid->OnHeaderClick = [this, original = grid->OnHeaderClick](TStringGrid* sender, int column) {
    HeaderClickCall call;
    call.column = column;
    call.toggleBefore = SORT_TOGGLE;
    call.rowBefore = sender->Row();
    call.rowPosBefore = sender->RowPos();
    note(QStringLiteral("header %1").arg(column));
    original(sender, column);
    note(QStringLiteral("header %1 done").arg(column));
    call.toggleAfter = SORT_TOGGLE;
    call.rowAfter = sender->Row();
    call.rowPosAfter = sender->RowPos();
    m_headerClicks.push_back(call);
  };
}

SoakRecorder::~SoakRecorder() {
  m_window->ePBroj->OnKeyDown = m_originalKeyDowns[0];
  m_window->eMesto->OnKeyDown = m_originalKeyDowns[1];
  m_window->eOpstina->OnKeyDown = m_originalKeyDowns[2];
  m_window->sgSpisak->OnHeaderClick = m_originalHeaderClick;
}

void SoakRecorder::wrap(TLabeledEdit* edit) {
  edit->OnKeyDown = [this, original = edit->OnKeyDown](TLabeledEdit* sender, int& key) {
    KeyDownCall call;
    call.edit = sender->objectName();
    call.textBefore = sender->text();
    call.code = key;
    note(QStringLiteral("%1 %2").arg(call.edit).arg(key));
    // `key` is passed on by reference, so a change by the handler shows in codeAfter and also
    // reaches the edit.
    original(sender, key);
    call.codeAfter = key;
    call.rowAfter = m_window->sgSpisak->Row();
    m_keyDowns.push_back(call);
  };
}

void SoakRecorder::note(const QString& handled) {
  if (m_keepSequence) m_sequence.push_back(handled);
}

std::vector<KeyDownCall> SoakRecorder::takeKeyDowns() { return std::exchange(m_keyDowns, {}); }

std::vector<HeaderClickCall> SoakRecorder::takeHeaderClicks() {
  return std::exchange(m_headerClicks, {});
}

#include "soak_checker.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>

#include "postal_directory.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

QString fault(const char* format) { return QString::fromLatin1(format); }

}  // namespace

// Takes both lists before any check runs; if a fault ended the chain earlier, this step's calls
// would stay in the recorder and count against the next step.
QString SoakChecker::check(const SoakStep& step) {
  m_keyDowns = m_recorder.takeKeyDowns();
  m_headerClicks = m_recorder.takeHeaderClicks();
  QString found = checkState();
  if (found.isEmpty()) found = checkKeyDowns(step);
  if (found.isEmpty()) found = checkHeaderClicks(step);
  return found;
}

QString SoakChecker::checkState() const {
  QString found = m_reference.checkPermutation(*APTTBROJ);
  if (found.isEmpty()) found = checkGrid();
  if (found.isEmpty()) found = checkEdits();
  if (found.isEmpty()) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QLatin1String("waitMessage") && widget->isVisible())
        return fault("a wait message is left after its handler");
  }
  return found;
}

QString SoakChecker::checkGrid() const {
  const TStringGrid* grid = m_window->sgSpisak;
  const int count = m_reference.rowCount();
  const int row = grid->Row();
  const int rowPos = grid->RowPos();
  const int lines = grid->VisibleLines();
  const QString state = QStringLiteral(" (Row %1, RowPos %2, TopRow %3, %4 visible lines)")
                            .arg(row)
                            .arg(rowPos)
                            .arg(grid->TopRow())
                            .arg(lines);
  if (grid->RowCount() != count) return fault("the grid's row count changed") + state;
  if (row < 1 || row > count) return fault("Row lies outside the directory") + state;
  if (grid->TopRow() != row - rowPos + 1) return fault("TopRow is not Row - RowPos + 1") + state;
  if (rowPos < 1 || rowPos > row) return fault("RowPos is not within 1 to Row") + state;
  if (rowPos > std::max(lines, 1)) return fault("the selected row is off screen") + state;
  // The whole lines between the header and the bottom of the client area.
  const int rowHeight = QFontInfo(grid->font()).pixelSize() + 5;
  const int headerHeight = grid->header()->fontMetrics().height() + 4;
  const int expectedLines =
      std::max(0, (grid->contentsRect().height() - headerHeight + 1) / rowHeight);
  if (lines != expectedLines)
    return fault("the grid counts %1 visible lines where %2 fit").arg(lines).arg(expectedLines) +
           state;
  const QScrollBar* bar = grid->verticalScrollBar();
  if (bar->minimum() != 1 || bar->maximum() != count || bar->value() != row)
    return fault("the scroll bar (%1 to %2 at %3) does not show Row")
               .arg(bar->minimum())
               .arg(bar->maximum())
               .arg(bar->value()) +
           state;
  const Directory& directory = *APTTBROJ;
  for (const int shown : {grid->TopRow(), row})
    for (int column = 1; column <= 3; ++column)
      if (grid->cellText(shown, column) != QString::fromLatin1(directory[shown - 1].field(column)))
        return fault("row %1 shows another text than the directory's").arg(shown) + state;
  return {};
}

QString SoakChecker::checkEdits() const {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{0,5}$"));
  const TLabeledEdit* postal = m_window->ePBroj;
  if (!digits.match(postal->text()).hasMatch())
    return fault("the postal-number edit holds \"%1\"").arg(postal->text());
  // toInt() gives 0 for empty text, so an empty edit must have the value 0; "00123" must have 123.
  if (postal->Value() != postal->text().toInt())
    return fault("the postal-number edit shows \"%1\" with the value %2")
        .arg(postal->text())
        .arg(postal->Value());
  for (const TLabeledEdit* edit : {m_window->eMesto, m_window->eOpstina})
    if (edit->text().size() > TLabeledEdit::MaxTextLength)
      return fault("%1 holds %2 characters").arg(edit->objectName()).arg(edit->text().size());
  return {};
}

// Replays every noted call against a plain scan, even when the step could not foresee its key
// events, then compares the calls with the step's list. The scan uses the directory's present
// order, so no sort may come between a key event and this check.
QString SoakChecker::checkKeyDowns(const SoakStep& step) const {
  const Directory& directory = *APTTBROJ;
  for (const KeyDownCall& call : m_keyDowns) {
    const bool postal = call.edit == m_window->ePBroj->objectName();
    const int field = postal ? 1 : call.edit == m_window->eMesto->objectName() ? 2 : 3;
    const std::string search = postal ? SoakReference::postalSearchText(call.textBefore, call.code)
                                      : SoakReference::nameSearchText(call.textBefore, call.code);
    // A scan result below 1 counts as row 1, the lowest row checkGrid() accepts.
    const int expected = std::max(1, SoakReference::firstMatch(directory, field, search));
    if (call.rowAfter != expected)
      return fault("key %1 in %2 after \"%3\" selected row %4; a plain scan finds row %5")
          .arg(call.code)
          .arg(call.edit, call.textBefore)
          .arg(call.rowAfter)
          .arg(expected);
    if (call.codeAfter != call.code)
      return fault("the handler of %1 changed the key code %2 to %3")
          .arg(call.edit)
          .arg(call.code)
          .arg(call.codeAfter);
  }
  if (!step.keyDownsKnown) return {};
  if (m_keyDowns.size() != step.keyDowns.size())
    return fault("the step raised %1 key events instead of %2")
        .arg(m_keyDowns.size())
        .arg(step.keyDowns.size());
  for (std::size_t n = 0; n < m_keyDowns.size(); ++n) {
    const SoakStep::KeyDown& want = step.keyDowns[n];
    const KeyDownCall& got = m_keyDowns[n];
    const bool codeFits = want.expect == ExpectedCode::High ? got.code >= 128 && got.code <= 255
                                                            : got.code == want.code;
    if (got.edit != want.edit || !codeFits)
      return fault("the key event came from %1 with code %2, not from %3 with %4")
          .arg(got.edit)
          .arg(got.code)
          .arg(want.edit)
          .arg(want.expect == ExpectedCode::High ? QStringLiteral("a code of 128 or more")
                                                 : QString::number(want.code));
  }
  return {};
}

QString SoakChecker::checkHeaderClicks(const SoakStep& step) const {
  // A step clicks at most one header; for a step that clicks none, any header click is a fault.
  const std::size_t wanted = step.headerColumn > 0 ? 1 : 0;
  if (m_headerClicks.size() != wanted)
    return fault("the step raised %1 header clicks instead of %2")
        .arg(m_headerClicks.size())
        .arg(wanted);
  if (wanted == 0) return {};
  const HeaderClickCall& call = m_headerClicks.front();
  if (call.column != step.headerColumn)
    return fault("a click on column %1 reported column %2").arg(step.headerColumn).arg(call.column);
  if (call.toggleAfter == call.toggleBefore) return fault("the sort did not flip the toggle");
  if (call.rowAfter != call.rowBefore)
    return fault("the sort moved the selection from row %1 to %2")
        .arg(call.rowBefore)
        .arg(call.rowAfter);
  const int count = m_reference.rowCount();
  // The selected line is checked only away from the ends and when not all rows fit: with 100 rows
  // and 10 visible, row 50 must keep its line, while rows 1 and 100 may move.
  const bool keepsLine =
      call.rowBefore > 1 && call.rowBefore < count && count > m_window->sgSpisak->VisibleLines();
  if (keepsLine && call.rowPosAfter != call.rowPosBefore)
    return fault("the sort moved row %1 from line %2 to line %3")
        .arg(call.rowBefore)
        .arg(call.rowPosBefore)
        .arg(call.rowPosAfter);
  // The toggle has flipped by now, so the order is judged by the value noted before the sort.
  return SoakReference::checkOrder(*APTTBROJ, call.column, call.toggleBefore);
}

/*
 * Runs a seeded random test on a window: reset it, then let the driver make one step and the
 * checker judge it, until a fault appears or the requested number of events is done. The directory
 * and SORT_TOGGLE are globals that outlive a run, so each run has to begin with
 * restoreStartupState to be repeatable from its seed.
 */
#include "soak_session.h"

#include <QApplication>
#include <QStringList>

#include "postal_directory.h"
#include "soak_checker.h"
#include "soak_driver.h"
#include "soak_recorder.h"
#include "sort_toggle.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

QtMessageHandler g_nextHandler = nullptr;

void dropRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support raise()")) return;
  if (g_nextHandler) g_nextHandler(type, context, text);
}

}  // namespace

void dropRaiseWarnings() {
  QtMessageHandler previous = qInstallMessageHandler(dropRaiseWarning);
  // On a repeated call Qt returns dropRaiseWarning itself; storing that would make the handler
  // call itself without end.
  if (previous != dropRaiseWarning) g_nextHandler = previous;
}

void restoreStartupState(TFQEL* window) {
  window->showNormal();
  window->resize(544, 276);
  window->sgSpisak->SetBounds(8, 56, 537, 193);
  // Set by hand because fQELOnCreate assigns the rows and the selection but not the toggle.
  SORT_TOGGLE = false;
  window->fQELOnCreate(APPLICATION);
  window->eMesto->clear();
  window->eOpstina->clear();
  window->ePBroj->setValue(0);
  window->eMesto->setFocus();
  // Handles events still pending from the resize and focus change now, so that they do not fall
  // into the first step of a run.
  QCoreApplication::processEvents();
}

QString describeState(const TFQEL* window) {
  QStringList parts;
  for (const TLabeledEdit* edit : {window->ePBroj, window->eMesto, window->eOpstina})
    parts.append(QLatin1Char('"') + edit->text() + QLatin1Char('"'));
  const TStringGrid* grid = window->sgSpisak;
  parts.append(QStringLiteral("Row %1 RowPos %2 TopRow %3 toggle %4")
                   .arg(grid->Row())
                   .arg(grid->RowPos())
                   .arg(grid->TopRow())
                   .arg(SORT_TOGGLE));
  QStringList numbers;
  for (const DirectoryRow& row : *APTTBROJ) numbers.append(QString::fromLatin1(row.field(1)));
  parts.append(numbers.join(QLatin1Char(' ')));
  return parts.join(QLatin1Char('\n'));
}

QString runSoak(TFQEL* window, const SoakReference& reference, std::uint64_t seed, int events) {
  restoreStartupState(window);
  SoakRecorder recorder(window);
  SoakChecker checker(window, reference, recorder);
  SoakDriver driver(window, seed);
  QStringList recent;  // the last few events, for the failure message
  // A fault already present in the starting state is reported as event 0, even when no events are
  // requested.
  QString found = checker.checkState();
  int event = 0;
  while (found.isEmpty() && event < events) {
    ++event;
    const SoakStep step = driver.step();
    // Added before the check, so the failing event is the last one listed.
    recent.append(QStringLiteral("  %1: %2").arg(event).arg(step.description));
    if (recent.size() > 8) recent.removeFirst();
    found = checker.check(step);
  }
  if (found.isEmpty()) return {};
  // The seed and event number each fill two places. The last call inserts both texts in one pass,
  // so a percent sign and digit inside the fault text are not taken for a marker.
  return QStringLiteral(
             "seed %1, event %2: %3\nthe last events:\n%4\nreplay: PBROJ_SOAK_SEED=%1 "
             "PBROJ_SOAK_EVENTS=%2 tst_soak")
      .arg(seed)
      .arg(event)
      .arg(found, recent.join(QLatin1Char('\n')));
}

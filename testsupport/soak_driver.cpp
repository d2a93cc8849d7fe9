/*
 * Feeds the real widgets one random event per step() call. A draw picks one of the private
 * methods; it sends its input through QTest, a Qt event or a setter and returns a SoakStep whose
 * expected key events and header column come from the same draws as the input. The draws share one
 * generator, so adding, dropping or reordering a draw changes all that a seed produces from there
 * on.
 */
#include "soak_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "postal_directory.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

// Delivers press and release straight to `target`, focused or not. `text` is separate from `key`,
// so Key_A can carry the control character 1.
void sendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, modifiers);
}

}  // namespace

SoakStep SoakDriver::step() {
  // The limits are cumulative percentages: draws 30 to 39 give typeEntryPrefix() 10 percent, and
  // 96 to 99 leave 4 percent to resizeWindow().
  const int draw = m_random.below(100);
  SoakStep done = draw < 30   ? typeIntoEdit()
                  : draw < 40 ? typeEntryPrefix()
                  : draw < 44 ? paste()
                  : draw < 49 ? moveFocus()
                  : draw < 61 ? browseKey()
                  : draw < 66 ? clickHeader()
                  : draw < 74 ? clickLine()
                  : draw < 78 ? dragLines()
                  : draw < 87 ? turnWheel()
                  : draw < 92 ? useScrollBar()
                  : draw < 96 ? resizeGrid()
                              : resizeWindow();
  // Work that the event queued must be done before the caller checks the window, or the checks
  // would see a state between two steps.
  QCoreApplication::processEvents();
  return done;
}

TLabeledEdit* SoakDriver::randomEdit() {
  TLabeledEdit* const edits[] = {m_window->ePBroj, m_window->eMesto, m_window->eOpstina};
  return m_random.pick(edits);
}

int SoakDriver::randomViewportY() {
  return m_random.between(-20, m_window->sgSpisak->viewport()->height() + 20);
}

SoakStep SoakDriver::typeIntoEdit() {
  TLabeledEdit* edit = randomEdit();
  if (m_random.chance(85)) edit->setFocus();
  const SoakKey key = randomEditKey(m_random, edit == m_window->ePBroj);
  SoakStep done{QStringLiteral("key %1 into %2").arg(key.describe(), edit->objectName())};
  // A key expected to raise nothing leaves the list empty, which the checker takes as no key
  // events allowed.
  if (key.expect != ExpectedCode::None)
    done.keyDowns.push_back({edit->objectName(), key.expect, key.code});
  sendKey(edit, key.key, key.text, key.modifiers);
  return done;
}

SoakStep SoakDriver::typeEntryPrefix() {
  TLabeledEdit* edit = randomEdit();
  edit->setFocus();
  const int field = edit == m_window->ePBroj ? 1 : edit == m_window->eMesto ? 2 : 3;
  const Directory& directory = *APTTBROJ;
  const std::string& text = directory[m_random.below(int(directory.size()))].field(field);
  const int length = m_random.between(1, int(text.size()));
  const bool lower = m_random.chance(50);
  SoakStep done{QStringLiteral("Ctrl+A, then %1 of \"%2\" into %3")
                    .arg(length)
                    .arg(QString::fromLatin1(text), edit->objectName())};
  done.keyDowns.push_back({edit->objectName(), ExpectedCode::Exact, 1});
  sendKey(edit, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
  for (int n = 0; n < length; ++n) {
    const char c = text[n];
    const char typed = lower && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    // The cast keeps a Latin-1 byte positive where char is signed: 0xE9 must be expected as 233,
    // not -23.
    done.keyDowns.push_back({edit->objectName(), ExpectedCode::Exact, (unsigned char)typed});
    // The key comes from the entry's own character, while text and code follow the typed case: an
    // M typed in lower case sends Key_M with "m" and expects 109.
    sendKey(edit, (unsigned char)c, QString(QLatin1Char(typed)), Qt::NoModifier);
  }
  return done;
}

// Clipboard chords must raise no key event, so the step lists none; controlLetter() likewise marks
// the codes 3, 22 and 24 as silent.
SoakStep SoakDriver::paste() {
  TLabeledEdit* edit = randomEdit();
  edit->setFocus();
  const QString text = randomText(m_random, m_random.chance(20) ? 100 : 12);
  QGuiApplication::clipboard()->setText(text);
  const int how = m_random.below(10);
  if (how < 6) {
    sendKey(edit, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
  } else if (how < 8) {
    sendKey(edit, Qt::Key_Insert, {}, Qt::ShiftModifier);
  } else if (how < 9) {
    sendKey(edit, Qt::Key_X, QString(QChar(24)), Qt::ControlModifier);
  } else {
    sendKey(edit, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
  }
  return {QStringLiteral("clipboard \"%1\", chord %2 in %3")
              .arg(text)
              .arg(how)
              .arg(edit->objectName())};
}

SoakStep SoakDriver::moveFocus() {
  QWidget* const controls[] = {m_window->ePBroj, m_window->eMesto, m_window->eOpstina,
                               m_window->sgSpisak};
  if (m_random.chance(50)) {
    QWidget* control = m_random.pick(controls);
    control->setFocus();
    return {QStringLiteral("focus to %1").arg(control->objectName())};
  }
  QWidget* focused = QApplication::focusWidget();
  // qobject_cast accepts null, so with nothing focused, or something other than an edit, the Tab
  // goes to the grid and no key event is expected.
  auto* edit = qobject_cast<TLabeledEdit*>(focused);
  if (!edit) focused = m_window->sgSpisak;
  const bool back = m_random.chance(40);
  SoakStep done{QStringLiteral("%1 in %2").arg(back ? "Shift+Tab" : "Tab", focused->objectName())};
  if (edit) done.keyDowns.push_back({edit->objectName(), ExpectedCode::Exact, 9});
  sendKey(focused, back ? Qt::Key_Backtab : Qt::Key_Tab, QStringLiteral("\t"),
          back ? Qt::ShiftModifier : Qt::NoModifier);
  return done;
}

SoakStep SoakDriver::browseKey() {
  // Up and Down stand twice and so take 4 of the 16 draws. The step lists no key events: a key
  // sent to the grid must not reach the edits' handlers.
  static const int keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                             Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,   Qt::Key_Right,
                             Qt::Key_Up,   Qt::Key_Down, Qt::Key_Return, Qt::Key_Space,
                             Qt::Key_M,    Qt::Key_1,    Qt::Key_Delete, Qt::Key_F3};
  TStringGrid* grid = m_window->sgSpisak;
  if (m_random.chance(50)) grid->setFocus();
  const int key = m_random.pick(keys);
  QString text;
  if (key == Qt::Key_Space || key == Qt::Key_1) text = QString(QChar(key));
  if (key == Qt::Key_M) text = QStringLiteral("m");
  sendKey(grid, key, text, Qt::NoModifier);
  return {QStringLiteral("grid key %1").arg(key, 0, 16)};
}

SoakStep SoakDriver::clickHeader() {
  const int column = m_random.between(1, 3);
  QHeaderView* header = m_window->sgSpisak->header();
  const int size = header->sectionSize(column - 1);
  // Columns count from 1, header sections from 0. The click stays 4 pixels off both edges, where a
  // press could start a resize: a section 100 pixels wide is hit at 4 to 95.
  const int x = header->sectionViewportPosition(column - 1) + m_random.between(4, size - 5);
  const QPoint at(x, m_random.between(2, header->height() - 3));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  SoakStep done{
      QStringLiteral("header click on column %1 at %2,%3").arg(column).arg(at.x()).arg(at.y())};
  done.headerColumn = column;
  return done;
}

SoakStep SoakDriver::clickLine() {
  QWidget* view = m_window->sgSpisak->viewport();
  const Qt::MouseButton button = m_random.chance(75) ? Qt::LeftButton : Qt::RightButton;
  const QPoint at(m_random.between(1, std::max(1, view->width() - 2)), randomViewportY());
  QTest::mouseClick(view, button, {}, at);
  return {QStringLiteral("%1 click at %2,%3")
              .arg(button == Qt::LeftButton ? "left" : "right")
              .arg(at.x())
              .arg(at.y())};
}

// Only the height changes along the way, up to 40 pixels beyond either end. The release at the
// last point ends the drag, so no button stays down for the next step.
SoakStep SoakDriver::dragLines() {
  QWidget* view = m_window->sgSpisak->viewport();
  QPoint at(m_random.between(1, std::max(1, view->width() - 2)), randomViewportY());
  QString path = QStringLiteral("drag from %1,%2 to").arg(at.x()).arg(at.y());
  QTest::mousePress(view, Qt::LeftButton, {}, at);
  const int moves = m_random.between(1, 8);
  for (int n = 0; n < moves; ++n) {
    at.setY(m_random.between(-40, view->height() + 40));
    QTest::mouseMove(view, at);
    path += QStringLiteral(" %1").arg(at.y());
  }
  QTest::mouseRelease(view, Qt::LeftButton, {}, at);
  return {path};
}

SoakStep SoakDriver::turnWheel() {
  TStringGrid* grid = m_window->sgSpisak;
  QWidget* const targets[] = {grid->viewport(), grid->header()->viewport(),
                              grid->verticalScrollBar()};
  QWidget* target = m_random.pick(targets);
  // Qt counts 120 per wheel notch. Half the turns are -5 to 5 whole notches, 0 included; the
  // others may hold fractions of a notch, as finely stepped devices send.
  const int delta =
      m_random.chance(50) ? 120 * m_random.between(-5, 5) : m_random.between(-1000, 1000);
  const int sideways = m_random.chance(10) ? m_random.between(-240, 240) : 0;
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(sideways, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
  return {QStringLiteral("wheel %1,%2 over %3")
              .arg(sideways)
              .arg(delta)
              .arg(target->metaObject()->className())};
}

SoakStep SoakDriver::useScrollBar() {
  QScrollBar* bar = m_window->sgSpisak->verticalScrollBar();
  if (m_random.chance(30)) {
    const int position = m_random.between(bar->minimum() - 5, bar->maximum() + 5);
    // QAbstractSlider reports a slider move only while the slider is down, so these three calls
    // belong together in this order. Qt clamps a position beyond the range.
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
    return {QStringLiteral("thumb dragged to %1").arg(position)};
  }
  // The span covers the six stepping and jumping actions and leaves out SliderNoAction and
  // SliderMove at the ends of the enum.
  const int action =
      m_random.between(QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderToMaximum);
  bar->triggerAction(QAbstractSlider::SliderAction(action));
  return {QStringLiteral("scroll bar action %1").arg(action)};
}

SoakStep SoakDriver::resizeGrid() {
  TStringGrid* grid = m_window->sgSpisak;
  if (m_random.chance(40)) {
    grid->SetBounds(8, 56, 537, 193);
    return {QStringLiteral("grid back to 537x193")};
  }
  // Narrower grids would push the last column out of sight; the heights go
  // down to none at all, where no line shows.
  const int width = m_random.between(380, 900);
  // Heights of 0 to 40 get extra weight; there few lines or none fit, the case checkGrid() clamps
  // for.
  const int height = m_random.chance(40) ? m_random.between(0, 40) : m_random.between(0, 420);
  grid->SetBounds(8, 56, width, height);
  return {QStringLiteral("grid to %1x%2").arg(width).arg(height)};
}

SoakStep SoakDriver::resizeWindow() {
  const int draw = m_random.below(10);
  if (draw < 2) {
    m_window->showMaximized();
    return {QStringLiteral("window maximised")};
  }
  // Restoring comes first, so that resize() acts on a normal window and not on a maximised one.
  m_window->showNormal();
  if (draw < 4) {
    m_window->resize(544, 276);
    return {QStringLiteral("window back to 544x276")};
  }
  const QSize size(m_random.between(120, 1280), m_random.between(40, 1000));
  m_window->resize(size);
  return {QStringLiteral("window to %1x%2").arg(size.width()).arg(size.height())};
}

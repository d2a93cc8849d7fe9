// The load run: a burst of 10,000 key strokes and 1,000 header clicks,
// all queued in the window system's input queue before any is processed,
// must be processed in order, and must leave the window exactly as the
// same events leave it when each is processed before the next is queued.
// The header clicks sort under the wait message, which lets the window
// system run without taking user input; the queued input has to wait.

#include <qpa/qwindowsysteminterface.h>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include "application_policy.h"
#include "postal_directory.h"
#include "soak_keys.h"
#include "soak_random.h"
#include "soak_recorder.h"
#include "soak_session.h"
#include "sort_toggle.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

constexpr int kKeyStrokes = 10000;
constexpr int kHeaderClicks = 1000;

// One queued input: a key stroke, or a click on header column `column`.
struct QueuedInput {
  SoakKey key;
  int column = 0;
};

// What the run leaves: everything the events can change.
struct WindowState {
  QStringList edits;
  QList<int> selection;  // Row, RowPos, TopRow
  QString focus;
  bool toggle = false;
  QStringList order;    // postal numbers in the directory's order
  QStringList handled;  // key events and header clicks, in the order handled
};

// Tab strokes move the focus from edit to edit and into the grid, so that
// the burst types into every edit and browses the grid as well.
std::vector<QueuedInput> burst(std::uint64_t seed) {
  SoakRandom random(seed);
  std::vector<QueuedInput> inputs;
  for (int n = 0; n < kKeyStrokes; ++n) {
    SoakKey key = random.chance(8) ? SoakKey{Qt::Key_Tab, {}, QStringLiteral("\t")}
                                   : randomEditKey(random, random.chance(30));
    inputs.push_back({key, 0});
  }
  for (int n = 0; n < kHeaderClicks; ++n) {
    const auto at = inputs.begin() + random.below(int(inputs.size()) + 1);
    inputs.insert(at, QueuedInput{{}, random.between(1, 3)});
  }
  return inputs;
}

class InputQueue {
 public:
  explicit InputQueue(TFQEL* window) : m_window(window) {}

  // Queues `input` in the window system's queue; nothing is processed.
  // Every event is 1 s after the one before, so that no two clicks make a
  // double click, whatever the time the processing takes.
  void queue(const QueuedInput& input) {
    QWindow* target = m_window->windowHandle();
    if (input.column == 0) {
      using Q = QWindowSystemInterface;
      Q::handleKeyEvent<Q::AsynchronousDelivery>(target, next(), QEvent::KeyPress, input.key.key,
                                                 input.key.modifiers, input.key.text);
      Q::handleKeyEvent<Q::AsynchronousDelivery>(target, next(), QEvent::KeyRelease, input.key.key,
                                                 input.key.modifiers, input.key.text);
      return;
    }
    QHeaderView* header = m_window->sgSpisak->header();
    const int middle = header->sectionViewportPosition(input.column - 1) +
                       header->sectionSize(input.column - 1) / 2;
    const QPointF local = header->viewport()->mapTo(m_window, QPoint(middle, header->height() / 2));
    const QPointF global = m_window->mapToGlobal(local);
    using Q = QWindowSystemInterface;
    Q::handleMouseEvent<Q::AsynchronousDelivery>(target, next(), local, global, Qt::LeftButton,
                                                 Qt::LeftButton, QEvent::MouseButtonPress);
    Q::handleMouseEvent<Q::AsynchronousDelivery>(target, next(), local, global, Qt::NoButton,
                                                 Qt::LeftButton, QEvent::MouseButtonRelease);
  }

  // Processes until the queue is empty; false if it never empties.
  static bool drain() {
    for (int round = 0; round < 1000000; ++round) {
      if (QWindowSystemInterface::windowSystemEventsQueued() == 0) return true;
      QCoreApplication::processEvents();
    }
    return false;
  }

 private:
  ulong next() { return m_time += 1000; }

  TFQEL* m_window;
  ulong m_time = 1000000;
};

}  // namespace

class TestLoad : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void burstEqualsOneByOne();
  void clickQueuedBehindAClickWaitsForItsSort();

 private:
  // Runs `inputs` from the start-up state, queued all at once or one by one.
  WindowState run(const std::vector<QueuedInput>& inputs, bool allAtOnce);

  TFQEL* m_window = nullptr;  // owned by the application
};

void TestLoad::initTestCase() {
  dropRaiseWarnings();
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

WindowState TestLoad::run(const std::vector<QueuedInput>& inputs, bool allAtOnce) {
  restoreStartupState(m_window);
  QGuiApplication::clipboard()->setText(QStringLiteral("21 Novi Sad"));
  WindowState state;
  {
    SoakRecorder recorder(m_window);
    recorder.keepSequence(true);
    InputQueue queue(m_window);
    for (const QueuedInput& input : inputs) {
      queue.queue(input);
      if (!allAtOnce && !InputQueue::drain()) qFatal("the input queue never empties");
    }
    if (!InputQueue::drain()) qFatal("the input queue never empties");
    state.handled = QStringList(recorder.sequence().begin(), recorder.sequence().end());
  }
  for (const TLabeledEdit* edit : {m_window->ePBroj, m_window->eMesto, m_window->eOpstina})
    state.edits.append(edit->text());
  const TStringGrid* grid = m_window->sgSpisak;
  state.selection = {grid->Row(), grid->RowPos(), grid->TopRow()};
  state.focus = m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString();
  state.toggle = SORT_TOGGLE;
  for (const DirectoryRow& row : *APTTBROJ) state.order.append(QString::fromLatin1(row.field(1)));
  return state;
}

void TestLoad::burstEqualsOneByOne() {
  const std::vector<QueuedInput> inputs = burst(20261218);
  const WindowState oneByOne = run(inputs, false);
  const WindowState atOnce = run(inputs, true);
  // Every header click was handled, and so was every key event the
  // strokes raise, in the same order.
  QCOMPARE(oneByOne.handled.filter(QStringLiteral(" done")).size(), kHeaderClicks);
  for (const char* edit : {"ePBroj", "eMesto", "eOpstina"})
    QVERIFY2(oneByOne.handled.filter(QLatin1String(edit)).size() >= 500, edit);
  QCOMPARE(atOnce.edits, oneByOne.edits);
  QCOMPARE(atOnce.selection, oneByOne.selection);
  QCOMPARE(atOnce.focus, oneByOne.focus);
  QCOMPARE(atOnce.toggle, oneByOne.toggle);
  QVERIFY(atOnce.order == oneByOne.order);
  QString firstDifference;
  for (qsizetype n = 0; n < oneByOne.handled.size() && firstDifference.isEmpty(); ++n)
    if (n >= atOnce.handled.size() || atOnce.handled[n] != oneByOne.handled[n])
      firstDifference = QStringLiteral("event %1 handled: %2, one by one: %3")
                            .arg(n + 1)
                            .arg(atOnce.handled.value(n), oneByOne.handled[n]);
  QCOMPARE(atOnce.handled.size(), oneByOne.handled.size());
  QVERIFY2(firstDifference.isEmpty(), qPrintable(firstDifference));
}

// The smallest case of the burst's fault: two header clicks, both queued
// before either is processed. The second must be handled after the first
// one's handler has returned, not inside it.
void TestLoad::clickQueuedBehindAClickWaitsForItsSort() {
  restoreStartupState(m_window);
  SoakRecorder recorder(m_window);
  recorder.keepSequence(true);
  InputQueue queue(m_window);
  queue.queue(QueuedInput{{}, 2});
  queue.queue(QueuedInput{{}, 3});
  QVERIFY(InputQueue::drain());
  const QStringList handled(recorder.sequence().begin(), recorder.sequence().end());
  QCOMPARE(handled, (QStringList{"header 2", "header 2 done", "header 3", "header 3 done"}));
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLoad test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_load.moc"

// The main window after a header click: once the wait message is gone, the
// window is active again and the keyboard focus is where the press on the
// header left it, so that the next click into an edit selects its text and
// typing goes there. Run offscreen, on Xvfb without a window manager and on
// Xvfb under openbox (PBROJ_TEST_WINDOW_MANAGER=openbox: the test starts it
// and stops it by its PID). On an X server the clicks and keys are real
// input from xdotool; offscreen they are QtTest's events.

#include <QHeaderView>
#include <QProcess>
#include <QTest>

#include "header_clicker.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"
#include "window_manager_check.h"
#include "xdotool_run.h"

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// A left click at `point` of `widget`: real X input on an X server.
bool clickAt(QWidget* widget, const QPoint& point) {
  if (!onX11()) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    return true;
  }
  const QPoint global = widget->mapToGlobal(point);
  return runXdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                     QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Records where the keyboard focus is when a wait message comes up.
class FocusAtMessage : public QObject {
 public:
  QList<QPointer<QWidget>> seen;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("waitMessage"))
      seen.append(QApplication::focusWidget());
    return false;
  }
};

}  // namespace

class TestSortingActivation : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void activeAfterEveryHeaderClick_data();
  void activeAfterEveryHeaderClick();
  void typingAfterAHeaderClick();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
  QProcess m_windowManager;
};

void TestSortingActivation::initTestCase() {
  if (qgetenv("PBROJ_TEST_WINDOW_MANAGER") == "openbox") {
    QVERIFY2(onX11(), "a window manager needs an X server: run under with-xvfb.sh");
    m_windowManager.start(QStringLiteral("openbox"), {});
    QVERIFY2(m_windowManager.waitForStarted(10000), "openbox did not start");
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 10000);
  }
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestSortingActivation::cleanupTestCase() {
  if (m_windowManager.state() == QProcess::NotRunning) return;
  m_windowManager.terminate();  // SIGTERM to its PID
  QVERIFY(m_windowManager.waitForFinished(10000));
}

void TestSortingActivation::activeAfterEveryHeaderClick_data() {
  QTest::addColumn<QString>("focusBefore");  // the control that has the focus before
  QTest::addColumn<int>("column");
  // Clicks in a row on one section land apart, so that none is taken as
  // a double click.
  QTest::addColumn<double>("where");  // across the section
  QTest::newRow("eMesto, Mesto") << "eMesto" << 2 << 0.2;
  QTest::newRow("eMesto, Mesto again") << "eMesto" << 2 << 0.8;
  QTest::newRow("ePBroj, Postanski broj") << "ePBroj" << 1 << 0.5;
  QTest::newRow("eOpstina, Opstina") << "eOpstina" << 3 << 0.5;
  QTest::newRow("sgSpisak, Mesto") << "sgSpisak" << 2 << 0.2;
}

void TestSortingActivation::activeAfterEveryHeaderClick() {
  QFETCH(QString, focusBefore);
  QFETCH(int, column);
  QFETCH(double, where);
  auto* control = m_window->findChild<QWidget*>(focusBefore);
  QVERIFY(control);
  control->setFocus(Qt::OtherFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), control);

  HeaderClicker clicker(m_window->sgSpisak);
  FocusAtMessage focus;
  qApp->installEventFilter(&focus);
  QVERIFY(clickAt(clicker.header()->viewport(), clicker.sectionPoint(column, where)));
  QTRY_COMPARE(clicker.hidden(), 1);
  qApp->removeEventFilter(&focus);
  QCOMPARE(clicker.shown(), 1);
  QCOMPARE(focus.seen.size(), 1);
  QWidget* pressed = focus.seen.front();  // where the press on the header left the focus
  QVERIFY(pressed);

  QTRY_VERIFY(m_window->isActiveWindow());
  QCOMPARE(QApplication::activeWindow(), m_window);
  QCOMPARE(QApplication::focusWidget(), pressed);
}

void TestSortingActivation::typingAfterAHeaderClick() {
  TLabeledEdit* edit = m_window->eMesto;
  edit->setText(QStringLiteral("beo"));
  m_window->sgSpisak->setFocus(Qt::OtherFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), m_window->sgSpisak);

  HeaderClicker clicker(m_window->sgSpisak);
  QVERIFY(clickAt(clicker.header()->viewport(), clicker.sectionPoint(2, 0.6)));
  QTRY_COMPARE(clicker.hidden(), 1);

  // A click into the edit gives it the focus and selects its text, so the
  // keys typed next replace it.
  QVERIFY(clickAt(edit, edit->rect().center()));
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  QTRY_COMPARE(edit->selectedText(), QStringLiteral("beo"));
  if (onX11())
    QVERIFY(runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                        QStringLiteral("novi")}));
  else
    QTest::keyClicks(edit, QStringLiteral("novi"));
  QTRY_COMPARE(edit->text(), QStringLiteral("novi"));
  TStringGrid* grid = m_window->sgSpisak;
  QVERIFY2(grid->cellText(grid->Row(), 2).startsWith(QLatin1String("NOVI")),
           qPrintable(grid->cellText(grid->Row(), 2)));
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TestSortingActivation test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sorting_activation.moc"

// The main window as the user first sees it: where every control stands,
// the focus order, and what resizing and maximising move.

#include <QLabel>
#include <QTest>

#include "application_policy.h"
#include "main_window_layout_table.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstatusbar.h"
#include "tstatuspanel.h"
#include "tstringgrid.h"

class TestMainWindowLayout : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void controlBounds_data();
  void controlBounds();
  void windowItself();
  void statusTexts();
  void focusGoesToPlaceEditFirst();
  void tabOrderWraps_data();
  void tabOrderWraps();
  void resizingMovesOnlyTheStatusBar_data();
  void resizingMovesOnlyTheStatusBar();
  void maximisingMovesOnlyTheStatusBar();

 private:
  QWidget* child(const char* name) const;
  void restoreDesignSize();

  TFQEL* m_window = nullptr;  // owned by the application
};

QWidget* TestMainWindowLayout::child(const char* name) const {
  auto* found = m_window->findChild<QWidget*>(QString::fromLatin1(name));
  if (!found) qFatal("no control named %s", name);
  return found;
}

void TestMainWindowLayout::initTestCase() {
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestMainWindowLayout::restoreDesignSize() {
  m_window->showNormal();
  m_window->resize(544, 276);
  QCoreApplication::processEvents();
}

void TestMainWindowLayout::controlBounds_data() {
  QCOMPARE(QFontMetrics(QApplication::font()).height(), 13);  // the font the layout is made for
  addMainWindowLayoutRows();
}

void TestMainWindowLayout::controlBounds() {
  QFETCH(QString, control);
  QFETCH(QRect, expected);
  QWidget* widget = layoutControl(m_window, control);
  QVERIFY(widget);
  // A label is the window's own child, not the edit's, so that it can stand
  // outside the edit.
  if (control.endsWith(":label")) QCOMPARE(widget->parentWidget(), m_window);
  QCOMPARE(widget->geometry(), expected);
}

void TestMainWindowLayout::windowItself() {
  QCOMPARE(m_window->objectName(), QStringLiteral("fQEL"));
  QCOMPARE(m_window->windowTitle(), QStringLiteral("Kodavir - Brelkom - Varnok"));
  QCOMPARE(m_window->size(), QSize(544, 276));
  QVERIFY(!m_window->windowIcon().isNull());
  QCOMPARE(m_window->windowIcon().availableSizes().value(0), QSize(32, 32));
  // The icon as Qt's own reader decodes resources/QEL1.png, pixel for pixel
  // (both through a pixmap, which keeps its pixels premultiplied): the
  // pixels compiled in are those of the PNG that the desktop gets.
  const QImage read = QImage(QStringLiteral(":/reference/QEL1.png"));
  QCOMPARE(read.size(), QSize(32, 32));
  QCOMPARE(m_window->windowIcon().pixmap(QSize(32, 32)).toImage(),
           QPixmap::fromImage(read).toImage());
  QCOMPARE(m_window->minimumSize(), QSize(0, 0));
  // Nothing on the status bar and no label takes the focus.
  QCOMPARE(m_window->StatusBar->focusPolicy(), Qt::NoFocus);
  for (QWidget* widget : m_window->StatusBar->findChildren<QWidget*>())
    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
  for (TLabeledEdit* edit : {m_window->ePBroj, m_window->eMesto, m_window->eOpstina})
    QCOMPARE(edit->EditLabel()->focusPolicy(), Qt::NoFocus);
}

void TestMainWindowLayout::statusTexts() {
  QCOMPARE(m_window->StatusC->text(), QStringLiteral("BESPLATAN PROGRAM"));
  QVERIFY(m_window->StatusC->alignment() & Qt::AlignHCenter);
  for (TStatusPanel* side : {m_window->StatusL, m_window->StatusR}) {
    QVERIFY(side->alignment() & Qt::AlignLeft);
    QVERIFY2(side->text().endsWith(QStringLiteral(".example")), qPrintable(side->text()));
  }
  QCOMPARE(m_window->StatusBar->panels(),
           (std::vector<TStatusPanel*>{m_window->StatusL, m_window->StatusC, m_window->StatusR}));
}

void TestMainWindowLayout::focusGoesToPlaceEditFirst() {
  QCOMPARE(QApplication::focusWidget(), m_window->eMesto);
}

void TestMainWindowLayout::tabOrderWraps_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<QString>("to");
  QTest::newRow("eMesto Tab") << "eMesto" << false << "eOpstina";
  QTest::newRow("eOpstina Tab") << "eOpstina" << false << "sgSpisak";
  QTest::newRow("sgSpisak Tab") << "sgSpisak" << false << "ePBroj";
  QTest::newRow("ePBroj Tab wraps") << "ePBroj" << false << "eMesto";
  QTest::newRow("eMesto Shift+Tab wraps") << "eMesto" << true << "ePBroj";
  QTest::newRow("ePBroj Shift+Tab") << "ePBroj" << true << "sgSpisak";
  QTest::newRow("sgSpisak Shift+Tab") << "sgSpisak" << true << "eOpstina";
  QTest::newRow("eOpstina Shift+Tab") << "eOpstina" << true << "eMesto";
}

void TestMainWindowLayout::tabOrderWraps() {
  QFETCH(QString, from);
  QFETCH(bool, backwards);
  QFETCH(QString, to);
  QWidget* start = child(from.toLatin1().constData());
  start->setFocus(Qt::OtherFocusReason);
  QCOMPARE(QApplication::focusWidget(), start);
  QTest::keyClick(start, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                  backwards ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(QApplication::focusWidget(), child(to.toLatin1().constData()));
}

void TestMainWindowLayout::resizingMovesOnlyTheStatusBar_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("wider and taller") << QSize(900, 700);
  QTest::newRow("narrower than the panels") << QSize(300, 150);
  QTest::newRow("design size") << QSize(544, 276);
}

void TestMainWindowLayout::resizingMovesOnlyTheStatusBar() {
  QFETCH(QSize, size);
  m_window->resize(size);
  QCoreApplication::processEvents();
  QCOMPARE(m_window->StatusBar->geometry(), QRect(0, size.height() - 19, size.width(), 19));
  QCOMPARE(m_window->StatusR->geometry(), QRect(410, 0, std::max(0, size.width() - 410), 19));
  QCOMPARE(m_window->sgSpisak->geometry(), QRect(8, 56, 537, 193));
  QCOMPARE(m_window->eMesto->geometry(), QRect(112, 24, 120, 21));
  QCOMPARE(m_window->ePBroj->geometry(), QRect(8, 24, 97, 21));
  QCOMPARE(m_window->eOpstina->geometry(), QRect(336, 24, 120, 21));
  restoreDesignSize();
}

void TestMainWindowLayout::maximisingMovesOnlyTheStatusBar() {
  m_window->showMaximized();
  QTRY_VERIFY(m_window->width() > 544);
  const QSize size = m_window->size();
  QCOMPARE(m_window->StatusBar->geometry(), QRect(0, size.height() - 19, size.width(), 19));
  QCOMPARE(m_window->StatusR->geometry(), QRect(410, 0, size.width() - 410, 19));
  QCOMPARE(m_window->sgSpisak->geometry(), QRect(8, 56, 537, 193));
  QCOMPARE(m_window->eMesto->EditLabel()->pos(), QPoint(112, 8));
  restoreDesignSize();
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestMainWindowLayout test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window_layout.moc"

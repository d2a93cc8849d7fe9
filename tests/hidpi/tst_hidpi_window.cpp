// The main window on a real X server at the scale factor QT_SCALE_FACTOR
// names (1, 1.5 or 2): the same logical layout as at scale 1, ten whole
// lines in the list, every text drawn whole and, at 2, at full resolution;
// and the texts that assistive tools read from the edits and the status bar.

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include "application_policy.h"
#include "ink_extent.h"
#include "main_window_layout_table.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstatusbar.h"
#include "tstatuspanel.h"
#include "tstringgrid.h"

class TestHiDpiWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void scaleIsApplied();
  void controlBounds_data();
  void controlBounds();
  void listShowsTenLines();
  void textsDrawnWhole_data();
  void textsDrawnWhole();
  void accessibleTexts_data();
  void accessibleTexts();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
  qreal m_scale = 1;
  QImage m_grab;  // the whole window in device pixels
};

void TestHiDpiWindow::initTestCase() {
  bool ok = false;
  m_scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble(&ok);
  QVERIFY(ok);
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowExposed(m_window));
  m_window->sgSpisak->setRow(1);
  QCoreApplication::processEvents();
  const QPixmap grab = m_window->grab();
  QCOMPARE(grab.devicePixelRatio(), m_scale);
  m_grab = grab.toImage().convertToFormat(QImage::Format_RGB32);
  m_grab.setDevicePixelRatio(1);  // address it in device pixels
  const QString shots = qEnvironmentVariable("PBROJ_SCREENSHOT_DIR");
  if (!shots.isEmpty()) m_grab.save(QStringLiteral("%1/hidpi-%2.png").arg(shots).arg(m_scale));
}

void TestHiDpiWindow::scaleIsApplied() {
  QCOMPARE(m_window->devicePixelRatioF(), m_scale);
  QCOMPARE(m_window->size(), QSize(544, 276));
  QCOMPARE(m_grab.size(), QSize(qRound(544 * m_scale), qRound(276 * m_scale)));
}

void TestHiDpiWindow::controlBounds_data() {
  QCOMPARE(QFontMetrics(QApplication::font()).height(), 13);  // logical pixels, whatever the scale
  addMainWindowLayoutRows();
}

void TestHiDpiWindow::controlBounds() {
  QFETCH(QString, control);
  QFETCH(QRect, expected);
  QWidget* widget = layoutControl(m_window, control);
  QVERIFY(widget);
  QCOMPARE(widget->geometry(), expected);
}

void TestHiDpiWindow::listShowsTenLines() {
  const TStringGrid* grid = m_window->sgSpisak;
  QCOMPARE(grid->VisibleLines(), 10);
  QCOMPARE(grid->RowHeight(), 16);
  QCOMPARE(grid->headerHeight(), 17);
  QCOMPARE(grid->header()->sectionSize(0), 100);
  QCOMPARE(grid->header()->sectionSize(1), 220);
  QCOMPARE(grid->lineRect(10).bottom() < grid->viewport()->height(), true);
  QCOMPARE(grid->TopRow(), 1);
}

void TestHiDpiWindow::textsDrawnWhole_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QRect>("area");  // logical window coordinates the text must lie in
  QTest::addColumn<QFont>("font");

  const auto inWindow = [this](const QWidget* widget, const QRect& rect) {
    return QRect(widget->mapTo(m_window, rect.topLeft()), rect.size());
  };
  const TStringGrid* grid = m_window->sgSpisak;
  const QHeaderView* header = grid->header();
  for (int column = 1; column <= 3; ++column) {
    const int left = header->sectionViewportPosition(column - 1);
    const QRect section(left + 3, 2, header->sectionSize(column - 1) - 6, header->height() - 4);
    QTest::newRow(qPrintable(QStringLiteral("caption %1").arg(column)))
        << grid->caption(column) << inWindow(header->viewport(), section) << header->font();
    // Line 1 holds the selected row, line 2 an ordinary one, line 10 the
    // last whole line above the bottom of the list.
    for (int lineNumber : {1, 2, 10}) {
      const QRect line = grid->lineRect(lineNumber);
      // Two pixels off the line's edges: at 1.5 the highlight's edges fall
      // between device pixels and are blended with the background.
      const QRect cell(left + 1, line.top() + 2, header->sectionSize(column - 1) - 2,
                       line.height() - 4);
      const int row = grid->TopRow() + lineNumber - 1;
      QTest::newRow(qPrintable(QStringLiteral("line %1 column %2").arg(lineNumber).arg(column)))
          << grid->cellText(row, column) << inWindow(grid->viewport(), cell) << grid->font();
    }
  }
  for (const TStatusPanel* panel : m_window->StatusBar->panels())
    QTest::newRow(qPrintable(panel->objectName()))
        << panel->text() << inWindow(panel, panel->rect().adjusted(2, 2, -2, -2)) << panel->font();
  for (const TLabeledEdit* edit : {m_window->ePBroj, m_window->eMesto, m_window->eOpstina}) {
    const QLabel* label = edit->EditLabel();
    // The label is exactly as wide as its text; look a little beyond it.
    QTest::newRow(qPrintable(label->text()))
        << label->text() << label->geometry().adjusted(-2, -2, 2, 2) << label->font();
  }
}

void TestHiDpiWindow::textsDrawnWhole() {
  QFETCH(QString, text);
  QFETCH(QRect, area);
  QFETCH(QFont, font);
  QVERIFY(!text.isEmpty());
  const QRect device =
      QRectF(QPointF(area.topLeft()) * m_scale, QSizeF(area.size()) * m_scale).toAlignedRect();
  const QRect drawn = inkBox(m_grab, device);
  QVERIFY2(!drawn.isEmpty(), "no ink at all");
  // The same text at scale 1, scaled up, is the measure of a whole text.
  const QRect whole = inkBox(referenceText(text, font, 1), QRect(0, 0, 10000, 10000));
  const double tolerance = 2 + 0.06 * whole.width() * m_scale;
  const QString sizes = QStringLiteral("drawn %1x%2 device pixels, expected %3x%4 (scale 1: %5x%6)")
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(whole.width() * m_scale)
                            .arg(whole.height() * m_scale)
                            .arg(whole.width())
                            .arg(whole.height());
  QVERIFY2(std::abs(drawn.width() - whole.width() * m_scale) <= tolerance, qPrintable(sizes));
  QVERIFY2(
      std::abs(drawn.height() - whole.height() * m_scale) <= 2 + 0.15 * whole.height() * m_scale,
      qPrintable(sizes));
  // Not cut at the area's edges: a clipped text ends on the clip line.
  QVERIFY2(drawn.left() > device.left() && drawn.right() < device.right(), qPrintable(sizes));
  if (m_scale == 2) {
    // Drawn at full resolution, not doubled from a picture of scale 1.
    const double share = sharpBlockShare(m_grab, drawn);
    QVERIFY2(share > 0.15, qPrintable(QStringLiteral("sharp share %1").arg(share)));
  }
}

void TestHiDpiWindow::accessibleTexts_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::newRow("ePBroj") << "ePBroj"
                          << "Postanski broj:";
  QTest::newRow("eMesto") << "eMesto"
                          << "Mesto:";
  QTest::newRow("eOpstina") << "eOpstina"
                            << "Opstina:";
  QTest::newRow("StatusL") << "StatusL" << m_window->StatusL->text();
  QTest::newRow("StatusC") << "StatusC"
                           << "BESPLATAN PROGRAM";
  QTest::newRow("StatusR") << "StatusR" << m_window->StatusR->text();
}

void TestHiDpiWindow::accessibleTexts() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QWidget* widget = m_window->findChild<QWidget*>(control);
  QVERIFY(widget);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(accessible);
  QCOMPARE(accessible->text(QAccessible::Name), name);
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestHiDpiWindow test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi_window.moc"

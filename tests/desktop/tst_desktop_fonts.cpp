// The program's one font on a desktop whose fonts are other: the theme that
// PBROJ_DESKTOP names gives the system, headers, lists, labels and message
// boxes a font of its own (QT_QPA_PLATFORMTHEME). Every control of the
// window, the list's header with its captions and a report box are still in
// DejaVu Sans at 8 points, and the header is as high as that font's line
// and 4 pixels, its captions drawn whole.

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "application_policy.h"
#include "ink_extent.h"
#include "program_font.h"
#include "report_box.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tstringgrid.h"

class TestDesktopFonts : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void desktopFontIsOther();
  void everyControlInTheProgramFont();
  void headerFitsItsCaptions_data();
  void headerFitsItsCaptions();
  void reportBoxInTheProgramFont();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
};

namespace {

// Family and size as drawn, which is what a user sees.
QString described(const QFont& font) {
  const QFontInfo info(font);
  return QStringLiteral("%1 %2 px").arg(info.family()).arg(info.pixelSize());
}

}  // namespace

void TestDesktopFonts::initTestCase() {
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestDesktopFonts::desktopFontIsOther() {
  // The desktop really is another: its general font is the one it was given.
  const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QCOMPARE(QFontInfo(desktop).family(), qEnvironmentVariable("PBROJ_DESKTOP_FAMILY"));
  QVERIFY(described(desktop) != described(programFont()));
  QCOMPARE(described(programFont()), QStringLiteral("DejaVu Sans 11 px"));
}

void TestDesktopFonts::everyControlInTheProgramFont() {
  QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
  widgets.prepend(m_window);
  QVERIFY(widgets.size() > 10);
  for (const QWidget* widget : widgets) {
    const QString name =
        QStringLiteral("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className());
    QVERIFY2(described(widget->font()) == described(programFont()),
             qPrintable(name + ": " + described(widget->font())));
  }
}

void TestDesktopFonts::headerFitsItsCaptions_data() {
  QTest::addColumn<int>("column");
  for (int column = 1; column <= 3; ++column)
    QTest::newRow(qPrintable(QStringLiteral("caption %1").arg(column))) << column;
}

void TestDesktopFonts::headerFitsItsCaptions() {
  QFETCH(int, column);
  TStringGrid* grid = m_window->sgSpisak;
  QHeaderView* header = grid->header();
  QCOMPARE(header->height(), header->fontMetrics().height() + 4);
  QCOMPARE(header->height(), 17);
  QCOMPARE(grid->VisibleLines(), 10);
  const QImage shot = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect section(header->sectionViewportPosition(column - 1) + 3, 1,
                      header->sectionSize(column - 1) - 6, header->height() - 2);
  const QRect drawn = inkBox(shot, section);
  const QRect whole =
      inkBox(referenceText(grid->caption(column), programFont(), 1), QRect(0, 0, 10000, 10000));
  const QString sizes = QStringLiteral("drawn %1x%2 at %3,%4, in DejaVu Sans %5x%6")
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(drawn.left())
                            .arg(drawn.top())
                            .arg(whole.width())
                            .arg(whole.height());
  QVERIFY2(!drawn.isEmpty(), "no ink");
  // The caption's ink is that of the program's font, and nothing of it is
  // cut by the header's edges.
  QVERIFY2(std::abs(drawn.width() - whole.width()) <= 2, qPrintable(sizes));
  QVERIFY2(drawn.height() == whole.height(), qPrintable(sizes));
  QVERIFY2(drawn.top() > section.top() && drawn.bottom() < section.bottom(), qPrintable(sizes));
}

void TestDesktopFonts::reportBoxInTheProgramFont() {
  QString box;
  QString label;
  QTimer::singleShot(0, this, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* shown = qobject_cast<QMessageBox*>(widget);
      if (!shown || !shown->isVisible()) continue;
      box = described(shown->font());
      if (const auto* text = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label = described(text->font());
      shown->done(QMessageBox::Ok);
    }
  });
  showReportBox("Error BASE/1  Error de argumento\r\n");
  QCOMPARE(box, described(programFont()));
  QCOMPARE(label, described(programFont()));
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestDesktopFonts test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_fonts.moc"

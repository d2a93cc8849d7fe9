/*
 * Holds the expected bounds of the main window's controls and finds the widget that a row names.
 * The row names and layoutControl share one notation, in which a ":label" suffix means the label
 * that belongs to an edit.
 */
#include "main_window_layout_table.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "tfqel.h"
#include "tlabelededit.h"

void addMainWindowLayoutRows() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("expected");
  const QFontMetrics metrics(QApplication::font());
  // A label's bottom edge lies 3 pixels above its edit; it is one line high
  // and as wide as its text.
  const auto labelAt = [&](int left, const QString& text) {
    // With a font 13 pixels high the top is 24 - 3 - 13 = 8, and the label ends at 21, 3 above the
    // edits at 24.
    return QRect(left, 24 - 3 - metrics.height(), metrics.horizontalAdvance(text),
                 metrics.height());
  };
  QTest::newRow("postal label") << "ePBroj:label" << labelAt(8, "Postanski broj:");
  QTest::newRow("ePBroj") << "ePBroj" << QRect(8, 24, 97, 21);
  QTest::newRow("place label") << "eMesto:label" << labelAt(112, "Mesto:");
  QTest::newRow("eMesto") << "eMesto" << QRect(112, 24, 120, 21);
  QTest::newRow("municipality label") << "eOpstina:label" << labelAt(336, "Opstina:");
  QTest::newRow("eOpstina") << "eOpstina" << QRect(336, 24, 120, 21);
  QTest::newRow("sgSpisak") << "sgSpisak" << QRect(8, 56, 537, 193);
  // The bar ends at 257 + 19 = 276, the window's height. The panel rows below are relative to the
  // bar, and their widths 120 + 290 + 134 fill its 544 pixels.
  QTest::newRow("StatusBar") << "StatusBar" << QRect(0, 257, 544, 19);
  QTest::newRow("StatusL") << "StatusL" << QRect(0, 0, 120, 19);
  QTest::newRow("StatusC") << "StatusC" << QRect(120, 0, 290, 19);
  QTest::newRow("StatusR") << "StatusR" << QRect(410, 0, 134, 19);
}

QWidget* layoutControl(const TFQEL* window, const QString& control) {
  if (control.endsWith(QStringLiteral(":label"))) {
    // For "eMesto:label" the section before the colon is "eMesto". The label is reached through
    // its edit because it is not looked up by a name of its own.
    const auto* edit = window->findChild<TLabeledEdit*>(control.section(':', 0, 0));
    return edit ? edit->EditLabel() : nullptr;
  }
  return window->findChild<QWidget*>(control);
}

#include "grid_fixture.h"

#include <QApplication>
#include <QFont>
#include <QTest>

void useProgramFont() { QApplication::setFont(QFont("DejaVu Sans", 8)); }

GridFixture::GridFixture(int rows) {
  useProgramFont();  // before the form, which would keep the font it was made with
  form = std::make_unique<QWidget>();
  form->resize(544, 276);
  grid = new TStringGrid(form.get());
  grid->setObjectName("sgSpisak");
  grid->SetBounds(8, 56, 537, 193);
  grid->setHeader({"Postanski broj", "Mesto", "Opstina"});
  grid->setRowSelect(true);
  grid->setScrollBars(2);
  grid->setSizes({100, 220, 200});
  grid->setShowSearch(false);
  if (rows >= 0) {
    items = std::make_shared<SyntheticItems>(rows);
    grid->setItems(items);
  }
  grid->setRow(1);
}

bool GridFixture::show() {
  form->show();
  return QTest::qWaitForWindowExposed(form.get());
}

bool GridFixture::showActive() {
  if (!show()) return false;
  form->activateWindow();
  return QTest::qWaitForWindowActive(form.get());
}

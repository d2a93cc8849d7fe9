#include "grid_fixture.h"

#include <QTest>

#include "application_policy.h"
#include "directory_list.h"

GridFixture::GridFixture(int rows) {
  // The program's font and accessible grid, before the form, which would
  // keep the font it was made with.
  applyApplicationPolicy();
  form = std::make_unique<QWidget>();
  form->resize(544, 276);
  grid = createDirectoryList(form.get());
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

#pragma once

// The grid of the program's main window, built for tests: a form holding
// the list view as the window builds it (createDirectoryList), bound to
// synthetic rows, under the program's start-up policy (its font).

#include <QWidget>
#include <memory>

#include "synthetic_items.h"
#include "tstringgrid.h"

struct GridFixture {
  // Builds the form and its grid bound to `rows` synthetic rows (none bound
  // for a negative count), with row 1 selected; the form is not yet shown.
  explicit GridFixture(int rows = 1516);
  // Shows the form and waits until it is exposed.
  bool show();
  // Shows the form, makes it the active window and waits until it is.
  bool showActive();

  std::unique_ptr<QWidget> form;
  TStringGrid* grid = nullptr;
  std::shared_ptr<SyntheticItems> items;
};

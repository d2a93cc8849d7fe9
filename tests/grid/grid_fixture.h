#pragma once

// The grid of the program's main window, built for tests: a form holding a
// TStringGrid with the window's bounds, captions, widths and scroll bars,
// bound to synthetic rows, in the program's font.

#include <QWidget>
#include <memory>

#include "synthetic_items.h"
#include "tstringgrid.h"

// Sets the program's font, DejaVu Sans 8pt, for the whole application.
void useProgramFont();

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

#include "directory_list.h"

#include "tstringgrid.h"

TStringGrid* createDirectoryList(QWidget* owner) {
  auto* list = new TStringGrid(owner);
  list->setObjectName(QStringLiteral("sgSpisak"));
  // What a screen reader names the list by.
  list->setAccessibleName(QStringLiteral("Spisak postanskih brojeva"));
  list->SetBounds(8, 56, 537, 193);
  list->setHeader(
      {QStringLiteral("Postanski broj"), QStringLiteral("Mesto"), QStringLiteral("Opstina")});
  list->setRowSelect(true);
  list->setScrollBars(2);
  list->setSizes({100, 220, 200});
  list->setShowSearch(false);
  // What a screen reader says before the first row when a lookup finds
  // nothing: "not found, first row:".
  list->setNoMatchText(QStringLiteral("Nije nadjeno, prvi red:"));
  return list;
}

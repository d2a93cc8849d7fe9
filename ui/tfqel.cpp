#include "tfqel.h"

#include "column_sort.h"
#include "directory_items.h"
#include "directory_list.h"
#include "lookup.h"
#include "messagedlg.h"
#include "postal_directory.h"
#include "qel1_pixels.h"
#include "sort_toggle.h"
#include "tapplication.h"
#include "tlabelededit.h"
#include "tstatusbar.h"
#include "tstatuspanel.h"
#include "tstringgrid.h"

namespace {

const QString BrelkomAddress = QStringLiteral("brelkom.example");
const QString VarnokAddress = QStringLiteral("varnok.example");

}  // namespace

TFQEL::TFQEL(TApplication* owner) : TForm(owner) {
  setObjectName(QStringLiteral("fQEL"));
  setCaption(ProgramTitle);
  SetPos(246, 115);
  setClientWidth(544);
  setClientHeight(276);
  setIconPixels(QEL1Pixels, QEL1Width, QEL1Height);
  setPosition(ScreenCenter);
  OnCreate = [this](TApplication* sender) { fQELOnCreate(sender); };

  StatusBar = new TStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusL = new TStatusPanel(StatusBar);
  StatusL->setObjectName(QStringLiteral("StatusL"));
  StatusL->setCaption(BrelkomAddress);
  StatusL->setWidth(120);
  StatusC = new TStatusPanel(StatusBar);
  StatusC->setObjectName(QStringLiteral("StatusC"));
  StatusC->setCaption(QStringLiteral("BESPLATAN PROGRAM"));
  StatusC->setAlignment(TStatusPanel::AlignCenter);
  StatusC->setWidth(290);
  StatusR = new TStatusPanel(StatusBar);
  StatusR->setObjectName(QStringLiteral("StatusR"));
  StatusR->setCaption(VarnokAddress);
  StatusR->setWidth(120);

  eMesto = new TLabeledEdit(this);
  eMesto->setObjectName(QStringLiteral("eMesto"));
  eMesto->SetBounds(112, 24, 120, 21);
  eMesto->setEditLabelCaption(QStringLiteral("Mesto:"));
  eMesto->OnKeyDown = [this](TLabeledEdit* sender, int& key) { eMestoOnKeyDown(sender, key); };

  eOpstina = new TLabeledEdit(this);
  eOpstina->setObjectName(QStringLiteral("eOpstina"));
  eOpstina->SetBounds(336, 24, 120, 21);
  eOpstina->setEditLabelCaption(QStringLiteral("Opstina:"));
  eOpstina->OnKeyDown = [this](TLabeledEdit* sender, int& key) { eOpstinaOnKeyDown(sender, key); };

  sgSpisak = createDirectoryList(this);
  sgSpisak->OnHeaderClick = [this](TStringGrid* sender, int column) {
    sgSpisakOnHeaderClick(sender, column);
  };

  ePBroj = new TLabeledEdit(this);
  ePBroj->setObjectName(QStringLiteral("ePBroj"));
  ePBroj->setPicture(QStringLiteral("99999"));
  ePBroj->SetBounds(8, 24, 97, 21);
  ePBroj->setValue(0);
  ePBroj->setEditLabelCaption(QStringLiteral("Postanski broj:"));
  ePBroj->OnKeyDown = [this](TLabeledEdit* sender, int& key) { ePBrojOnKeyDown(sender, key); };
}

void TFQEL::eMestoOnKeyDown(TLabeledEdit*, int& key) {
  // The text and the key travel separately and are joined in the lookup: "NOV" and 'I' search for
  // "NOVI". Without a match the position is 0, which goes to setRow as it is.
  sgSpisak->setRow(findName(*APTTBROJ, 2, eMesto->text(), key));
}

void TFQEL::eOpstinaOnKeyDown(TLabeledEdit*, int& key) {
  sgSpisak->setRow(findName(*APTTBROJ, 3, eOpstina->text(), key));
}

void TFQEL::ePBrojOnKeyDown(TLabeledEdit*, int& key) {
  // The edit supplies a number, not its text: 11 and the key '0' search for "110".
  sgSpisak->setRow(findPostalNumber(*APTTBROJ, ePBroj->Value(), key));
}

void TFQEL::fQELOnCreate(TApplication*) {
  // Up for the whole step; a failure leaving it leaves it up under its report.
  ShownWaitMessage wait =
      MESSAGEDLG(QStringLiteral("Ucitavanje spiska. Molim sacekajte..."), WaitMessageType);
  // Has to precede the binding below: DirectoryItems keeps the array that APTTBROJ points to at
  // that moment, so binding earlier could leave the grid on a previous one.
  DEFQEL();
  sortByPostalNumber(*APTTBROJ);
  sgSpisak->setItems(std::make_shared<DirectoryItems>(APTTBROJ));
  sgSpisak->setRow(1);
  wait.Destroy();
}

void TFQEL::sgSpisakOnHeaderClick(TStringGrid*, int column) {
  ShownWaitMessage wait =
      MESSAGEDLG(QStringLiteral("Sortiranje. Molim sacekajte..."), WaitMessageType);
  sortByColumn(*APTTBROJ, column, SORT_TOGGLE);
  // Flipped after the sort has read it: from false, the first click sorts ascending and the second
  // descending, even on another column. An exception from the sort leaves the direction as it was.
  SORT_TOGGLE = !SORT_TOGGLE;
  // The rows moved inside the array without the grid being told, so it must be made to redraw.
  // This handler does not set the row, so it does not follow the record selected before the sort.
  sgSpisak->Refresh();
  wait.Destroy();
}

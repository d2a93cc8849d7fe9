#pragma once

// The program's one window: three labelled edits for a postal number, a
// place and a municipality, the list of the whole postal directory and a
// status bar. Its handlers build the directory when the window is created,
// look up the typed text after every key and sort by a clicked column.

#include "tform.h"

class TApplication;
class TLabeledEdit;
class TStatusBar;
class TStatusPanel;
class TStringGrid;

// The program's title: the main window's caption and the application's Title.
inline const QString ProgramTitle = QStringLiteral("Kodavir - Brelkom - Varnok");

class TFQEL : public TForm {
  Q_OBJECT

 public:
  // Builds the window and all its controls and connects their events.
  explicit TFQEL(TApplication* owner);

  TStatusBar* StatusBar;
  TStatusPanel* StatusC;
  TStatusPanel* StatusL;
  TStatusPanel* StatusR;
  TLabeledEdit* eMesto;
  TLabeledEdit* eOpstina;
  TLabeledEdit* ePBroj;
  TStringGrid* sgSpisak;

  // Key handlers: select the first row whose place, municipality or postal
  // number begins with the edit's text followed by the key's character.
  void eMestoOnKeyDown(TLabeledEdit* sender, int& key);
  void eOpstinaOnKeyDown(TLabeledEdit* sender, int& key);
  void ePBrojOnKeyDown(TLabeledEdit* sender, int& key);
  // Builds the directory under a wait message and shows it from row 1.
  void fQELOnCreate(TApplication* sender);
  // Sorts the directory by `column` under a wait message, ascending and
  // descending in turn.
  void sgSpisakOnHeaderClick(TStringGrid* sender, int column);
};

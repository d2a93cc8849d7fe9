#pragma once

// Drives the real main window with random user events, one at a time, all
// drawn from one seed: keys and characters into the three edits, pastes,
// focus moves, header clicks, the grid's browsing keys, clicks, drags,
// wheel turns and scroll-bar use, resizes of the grid and of the window,
// maximising and restoring. Each step says what it did and which key
// events and header clicks it must have raised.

#include <QString>
#include <cstdint>
#include <vector>

#include "soak_keys.h"
#include "soak_random.h"

class TFQEL;
class TLabeledEdit;

// What one step did, and what the window's handlers must have seen.
struct SoakStep {
  SoakStep(QString text = {}) : description(std::move(text)) {}

  QString description;
  // The key events the step must raise, in order, with the edit raising
  // them; an empty list means none.
  struct KeyDown {
    QString edit;
    ExpectedCode expect;
    int code;
  };
  std::vector<KeyDown> keyDowns;
  // When false the step's key events are not checked (a key sent to
  // whatever holds the focus, which the step does not know beforehand).
  bool keyDownsKnown = true;
  // The header column the step clicked, 0 for none.
  int headerColumn = 0;
};

class SoakDriver {
 public:
  SoakDriver(TFQEL* window, std::uint64_t seed) : m_window(window), m_random(seed) {}

  // Draws one random event, applies it to the window, lets Qt process what
  // it queued and tells what was done.
  SoakStep step();

 private:
  SoakStep typeIntoEdit();
  // Selects the whole of an edit with Ctrl+A, then types the start of a
  // real entry's field over it, so that the lookups find long prefixes.
  SoakStep typeEntryPrefix();
  SoakStep paste();
  SoakStep moveFocus();
  SoakStep browseKey();
  SoakStep clickHeader();
  SoakStep clickLine();
  SoakStep dragLines();
  SoakStep turnWheel();
  SoakStep useScrollBar();
  SoakStep resizeGrid();
  SoakStep resizeWindow();
  TLabeledEdit* randomEdit();
  // A height inside the grid's viewport, or a little beyond either end.
  int randomViewportY();

  TFQEL* m_window;
  SoakRandom m_random;
};

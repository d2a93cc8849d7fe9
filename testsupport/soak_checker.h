#pragma once

// The checks a soak run makes after every event: the directory is still
// the built one in some order, the grid's selection obeys its rules and is
// on screen, every key event found what a plain scan finds, every header
// click left the order its predicate asks for, the edits keep their
// limits, and no wait message is left behind.

#include <QString>

#include "soak_driver.h"
#include "soak_recorder.h"
#include "soak_reference.h"

class TFQEL;

class SoakChecker {
 public:
  // Checks `window` against `reference`; the window's handlers must be
  // wrapped by `recorder`. Both must outlive the checker.
  SoakChecker(TFQEL* window, const SoakReference& reference, SoakRecorder& recorder)
      : m_window(window), m_reference(reference), m_recorder(recorder) {}

  // Checks the window after `step`; takes the calls the recorder noted.
  // Returns empty when all holds, otherwise a sentence naming the first
  // fault found.
  QString check(const SoakStep& step);

  // The checks that need no step: directory, grid, edits, wait message.
  QString checkState() const;

 private:
  QString checkGrid() const;
  QString checkEdits() const;
  QString checkKeyDowns(const SoakStep& step) const;
  QString checkHeaderClicks(const SoakStep& step) const;

  TFQEL* m_window;
  const SoakReference& m_reference;
  SoakRecorder& m_recorder;
  std::vector<KeyDownCall> m_keyDowns;
  std::vector<HeaderClickCall> m_headerClicks;
};

#pragma once

// Watches the main window's handlers while a soak or load run drives it:
// it wraps the key event of the three edits and the grid's header-click
// event, still calling the window's own handlers, and notes for each call
// what the handler saw and what it left, for the checks to judge.

#include <QString>
#include <array>
#include <functional>
#include <vector>

class TFQEL;
class TLabeledEdit;
class TStringGrid;

// One key event of an edit: what the edit held before the key, the code
// the handler got and the grid's row right after the handler returned.
struct KeyDownCall {
  QString edit;  // object name of the edit
  QString textBefore;
  int code = 0;
  int codeAfter = 0;  // the code the handler left
  int rowAfter = 0;
};

// One header click: the column, the sort toggle before and after, and the
// grid's selection around the handler.
struct HeaderClickCall {
  int column = 0;
  bool toggleBefore = false;
  bool toggleAfter = false;
  int rowBefore = 0;
  int rowPosBefore = 0;
  int rowAfter = 0;
  int rowPosAfter = 0;
};

class SoakRecorder {
 public:
  // Wraps the events of `window`'s edits and grid; the window must outlive
  // the recorder, which puts the window's own handlers back when it ends.
  explicit SoakRecorder(TFQEL* window);
  ~SoakRecorder();
  SoakRecorder(const SoakRecorder&) = delete;
  SoakRecorder& operator=(const SoakRecorder&) = delete;

  // The calls noted since the last take, in the order they happened; the
  // record is empty afterwards.
  std::vector<KeyDownCall> takeKeyDowns();
  std::vector<HeaderClickCall> takeHeaderClicks();

  // The key-down calls and header clicks in one sequence of texts, in the
  // order they happened, e.g. "eMesto 110", or "header 2" and "header 2
  // done" around a click's handler (so that a nested event shows): the
  // order of processing that the load test compares.
  // Kept only after keepSequence(true): a long soak would otherwise grow it
  // without end.
  const std::vector<QString>& sequence() const { return m_sequence; }
  void keepSequence(bool on) { m_keepSequence = on; }

 private:
  void wrap(TLabeledEdit* edit);
  void note(const QString& handled);

  TFQEL* m_window;
  std::array<std::function<void(TLabeledEdit*, int&)>, 3> m_originalKeyDowns;
  std::function<void(TStringGrid*, int)> m_originalHeaderClick;
  std::vector<KeyDownCall> m_keyDowns;
  std::vector<HeaderClickCall> m_headerClicks;
  std::vector<QString> m_sequence;
  bool m_keepSequence = false;
};

#pragma once

// A status bar docked to the bottom edge of its window: the full width, 19
// pixels high, its panels side by side from the left and a size grip at its
// right end. It keeps that place whenever the window is resized.

#include <QWidget>
#include <vector>

class QSizeGrip;
class TStatusPanel;

class TStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int BarHeight = 19;

  // Docks the bar to `owner`'s bottom edge and follows its resizing.
  explicit TStatusBar(QWidget* owner);

  const std::vector<TStatusPanel*>& panels() const { return m_panels; }

  // Called by the panels: panel i spans from the end of panel i-1 for its
  // width; the last one reaches the right end of the bar.
  void addPanel(TStatusPanel* panel);
  void layoutPanels();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void dock();

  std::vector<TStatusPanel*> m_panels;
  QSizeGrip* m_grip;
};

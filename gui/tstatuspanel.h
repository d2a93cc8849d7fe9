#pragma once

// One section of a TStatusBar: a text in a sunken panel, with a width and
// an alignment. The bar places its panels side by side in the order in
// which they were created.

#include <QLabel>

class TStatusBar;

class TStatusPanel : public QLabel {
  Q_OBJECT

 public:
  // Alignments of setAlignment(int).
  static constexpr int AlignLeft = 0;
  static constexpr int AlignRight = 1;
  static constexpr int AlignCenter = 2;

  // The panel is added at the right end of `owner`'s panels.
  explicit TStatusPanel(TStatusBar* owner);

  void setCaption(const QString& text) { setText(text); }
  // 0 left, 1 right, 2 centred; any other value leaves the text left-aligned.
  void setAlignment(int alignment);
  // The panel's width; the last panel of a bar always reaches its right end.
  void setWidth(int width);
  int Width() const { return m_width; }

 private:
  TStatusBar* m_owner;
  int m_width = 50;
};

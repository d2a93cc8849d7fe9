#pragma once

// A top-level window of the program: caption, design position, client size,
// icon and placement mode, and an OnCreate event that the application fires
// once after the window is built. The main window of the program derives
// from it.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "startup_show_state.h"

class TApplication;

class TForm : public QWidget {
  Q_OBJECT

 public:
  // Placement modes of setPosition().
  static constexpr int DesignedPosition = 0;
  static constexpr int ScreenCenter = 4;

  // `owner` is the application object, which owns the window.
  explicit TForm(TApplication* owner);

  TApplication* owner() const { return m_owner; }

  void setCaption(const QString& caption) { setWindowTitle(caption); }
  // Position of the window's outer top left corner on the screen.
  void SetPos(int left, int top) { move(left, top); }
  // Size of the client area, without title bar and border.
  void setClientWidth(int width) { resize(width, height()); }
  void setClientHeight(int height) { resize(width(), height); }
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }
  // The icon from its pixels, `width` by `height` words 0xAARRGGBB row by
  // row, which must stay in place for the program's run.
  void setIconPixels(const std::uint32_t* argb, int width, int height);
  // ScreenCenter: centred on the whole screen by its outer size every time
  // it is shown, each coordinate raised to 0 where it would be negative.
  void setPosition(int placement) { m_position = placement; }
  int Position() const { return m_position; }

  std::function<void(TApplication* sender)> OnCreate;

  // Called by TApplication: fire OnCreate; show the window the first time.
  void fireOnCreate(TApplication* sender);
  void showFirstTime(StartupShow request);

  // The top left corner that centres an outer size of `frame` on `screen`.
  static QPoint centredOn(const QRect& screen, const QSize& frame);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void centreOnScreen();

  TApplication* m_owner;
  int m_position = DesignedPosition;
};

#include "tform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "frame_extents.h"
#include "tapplication.h"

TForm::TForm(TApplication* owner) : QWidget(nullptr, Qt::Window), m_owner(owner) {
  // Its first show places it by its frame: what that needs of the window
  // system is asked now and before OnCreate, and answered by the show.
  askFrameExtentsAhead();
}

void TForm::setIconPixels(const std::uint32_t* argb, int width, int height) {
  // The pixels themselves, compiled in: nothing is read or decoded for the
  // icon before the first paint.
  const QImage image(reinterpret_cast<const uchar*>(argb), width, height, QImage::Format_ARGB32);
  setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void TForm::fireOnCreate(TApplication* sender) {
  askFrameExtentsAhead();
  if (OnCreate) OnCreate(sender);
}

void TForm::showFirstTime(StartupShow request) {
  switch (request) {
    case StartupShow::Maximized:
      showMaximized();
      break;
    case StartupShow::MinimizedNoActivate:
      setAttribute(Qt::WA_ShowWithoutActivating);
      showMinimized();
      break;
    case StartupShow::Normal:
      show();
      activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
      // Active from the start, so that the first paint already shows the
      // focus in the first edit and the active colours; the window system's
      // confirmation then changes nothing and repaints nothing. From Qt 6.5
      // on, Qt makes the window active only when the window system says so,
      // and activateWindow() above is all there is to ask for.
      QApplication::setActiveWindow(this);
#endif
      raise();
      break;
  }
}

QPoint TForm::centredOn(const QRect& screen, const QSize& frame) {
  const int left = std::max(0, (screen.width() - frame.width()) / 2);
  const int top = std::max(0, (screen.height() - frame.height()) / 2);
  return screen.topLeft() + QPoint(left, top);
}

void TForm::centreOnScreen() {
  const QScreen* where = screen();
  if (!where) return;
  // The frame is known before the window is mapped, so that its first
  // appearance is already the centred one. The client area goes where the
  // centred frame leaves it: Qt asks the window manager to put it exactly
  // there (static gravity), and the frame then stands around it.
  const QMargins frame = frameExtents(windowHandle());
  const QPoint outer = centredOn(where->geometry(), size().grownBy(frame));
  setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), size()));
}

void TForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && m_position == ScreenCenter && !isMaximized()) centreOnScreen();
  QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Closing the main window in any way ends the program.
  if (m_owner && m_owner->mainForm() == this) QCoreApplication::quit();
}

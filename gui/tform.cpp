#include "tform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#ifdef _WIN32
#include <QImageReader>
#else
#include <png.h>
#endif

#include "frame_extents.h"
#include "tapplication.h"

TForm::TForm(TApplication* owner) : QWidget(nullptr, Qt::Window), m_owner(owner) {}

namespace {

#ifndef _WIN32
// The PNG at `path` among the resources, decoded by libpng itself. Qt's own
// reading of the first image of a run costs some 0.3 ms more before the
// first paint, most of it in finding out which image formats are there.
QImage pngResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data.constData(), static_cast<size_t>(data.size())))
    return {};
  // Qt's ARGB32 is one 32-bit word a pixel: byte by byte in memory, libpng's
  // BGRA where the low byte comes first, its ARGB where the high one does.
  png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (image.isNull() ||
      !png_image_finish_read(&png, nullptr, image.bits(),
                             static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
}
#else
QImage pngResource(const QString& path) {
  // Read as the PNG it is: left to guess the format, Qt would load every
  // image-format plugin (and libjpeg with them) to probe the file first.
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}
#endif

}  // namespace

void TForm::setIconResource(const QString& name) {
  setWindowIcon(QIcon(QPixmap::fromImage(pngResource(QStringLiteral(":/icons/%1.png").arg(name)))));
}

void TForm::fireOnCreate(TApplication* sender) {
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

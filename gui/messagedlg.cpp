#include "messagedlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWindow>

#include "gui_error.h"
#include "input_deferral.h"
#include "tform.h"

namespace {

// The geometry of the box: icon at 10,10, text at 54,17, the box 76 pixels
// wider and 35 higher than its text.
constexpr int IconLeft = 10;
constexpr int IconTop = 10;
constexpr int TextLeft = 54;
constexpr int TextTop = 17;
constexpr int ExtraWidth = 76;
constexpr int ExtraHeight = 35;

// Lets the window system map and expose `window`; input is held back
// meanwhile (window-system input by the flag, queued input by the message's
// InputDeferral). Gives up after a second rather than hang.
void waitUntilExposed(QWidget* window) {
  QElapsedTimer waited;
  waited.start();
  while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
         waited.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!window->windowHandle() || !window->windowHandle()->isExposed()) QThread::msleep(1);
  }
}

// The style's information icon. Where the desktop names no icon theme of its
// own, only Qt's fallback theme, the style would parse that theme's whole
// index on disk (some 15 ms before the first paint) to find nothing and then
// take its built-in picture; so it is asked for the built-in picture at once.
QPixmap informationIcon(const QStyle* style, int size) {
  const bool desktopAware = QGuiApplication::desktopSettingsAware();
  if (QIcon::themeName() == QLatin1String("hicolor"))
    QGuiApplication::setDesktopSettingsAware(false);
  const QPixmap icon = style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size);
  QGuiApplication::setDesktopSettingsAware(desktopAware);
  return icon;
}

}  // namespace

WaitMessage::WaitMessage(const QString& text)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_text(new QLabel(this)),
      m_input(std::make_unique<InputDeferral>()) {
  setObjectName(QStringLiteral("waitMessage"));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("waitPanel"));
  panel->setFrameStyle(QFrame::WinPanel | QFrame::Raised);

  auto* icon = new QLabel(panel);
  icon->setObjectName(QStringLiteral("waitIcon"));
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  icon->setPixmap(informationIcon(style(), iconSize));
  icon->setGeometry(IconLeft, IconTop, iconSize, iconSize);

  m_text->setParent(panel);
  m_text->setObjectName(QStringLiteral("waitText"));
  m_text->setTextFormat(Qt::PlainText);
  m_text->setText(text);
  const QSize textSize = m_text->fontMetrics().size(0, text);
  m_text->setGeometry(TextLeft, TextTop, textSize.width(), textSize.height());

  resize(textSize.width() + ExtraWidth, textSize.height() + ExtraHeight);
  panel->setGeometry(rect());
}

WaitMessage::~WaitMessage() = default;

void WaitMessage::Destroy() {
  hide();
  m_input->release();
  delete this;
}

WaitMessage* MESSAGEDLG(const QString& text, int type) {
  if (type != WaitMessageType) raiseGuiError(6002, "MESSAGEDLG");
  auto* message = new WaitMessage(text);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    message->move(TForm::centredOn(screen->geometry(), message->size()));
  message->show();
  message->raise();
  message->activateWindow();
  waitUntilExposed(message);
  message->repaint();
  return message;
}

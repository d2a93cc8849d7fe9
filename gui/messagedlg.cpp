#include "messagedlg.h"

#include <algorithm>
#include <exception>

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "accessibility_bus.h"
#include "gui_error.h"
#include "input_deferral.h"
#include "tform.h"
#include "wait_message_accessible.h"

namespace {

// The geometry of the box: icon of up to 32x32 at 10,10, text at 54,17, the
// box 76 pixels wider and 35 higher than its text.
constexpr int IconLeft = 10;
constexpr int IconTop = 10;
constexpr int IconSize = 32;
constexpr int TextLeft = 54;
constexpr int TextTop = 17;
constexpr int ExtraWidth = 76;
constexpr int ExtraHeight = 35;

QPointer<WaitMessage> g_window;

// Watches a window for the window system's exposure of it.
class ExposureWatch : public QObject {
 public:
  explicit ExposureWatch(QWindow* window) : m_window(window) { window->installEventFilter(this); }
  ~ExposureWatch() override { m_window->removeEventFilter(this); }
  bool exposed() const { return m_exposed; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Seen before the window handles it, which paints and flushes it.
    if (event->type() == QEvent::Expose && m_window->isExposed()) m_exposed = true;
    return false;
  }

 private:
  QWindow* m_window;
  bool m_exposed = false;
};

// Shows `window` and lets the window system map and expose it; Qt paints
// and flushes it as it handles the exposure. A window shown again right
// after it was hidden may still count as exposed from before, so only an
// exposure after the show will do. Input is held back meanwhile
// (window-system input by the flag, queued input by the message's
// InputDeferral). Sleeps until an event comes rather than polling, and
// gives up after a second rather than hang.
void showAndWaitUntilDrawn(QWidget* window) {
  window->winId();  // the native window, made once
  const ExposureWatch watch(window->windowHandle());
  window->show();
  window->raise();
  const QDeadlineTimer deadline(1000);
  while (!watch.exposed() && !deadline.hasExpired()) {
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.start(std::max<qint64>(1, deadline.remainingTime()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  }
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Lets the window system's events in until `window` is the active window,
// holding input back as showAndWaitUntilDrawn() does; gives up after a
// second rather than hang.
void waitUntilActive(QWidget* window) {
  const QDeadlineTimer deadline(1000);
  while (!window->isActiveWindow() && window->isVisible() && !deadline.hasExpired()) {
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.start(std::max<qint64>(1, deadline.remainingTime()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  }
}
#endif

// The style's information icon at its own size, at most the layout's. Where
// the desktop names no
// icon theme of its own, only Qt's fallback theme, the style would parse
// that theme's whole index on disk (some 15 ms before the first paint) to
// find nothing and then take its built-in picture; so it is asked for the
// built-in picture at once.
QPixmap informationIcon(const QStyle* style) {
  const bool desktopAware = QGuiApplication::desktopSettingsAware();
  if (QIcon::themeName() == QLatin1String("hicolor"))
    QGuiApplication::setDesktopSettingsAware(false);
  // Qt 6.4's Fusion asks 32 pixels for a message box's icon, Qt 6.8's 48.
  const int size = std::min(style->pixelMetric(QStyle::PM_MessageBoxIconSize), IconSize);
  const QIcon icon = style->standardIcon(QStyle::SP_MessageBoxInformation);
  QGuiApplication::setDesktopSettingsAware(desktopAware);
  // The largest picture the icon has up to that size, never scaled up.
  return icon.pixmap(icon.actualSize(QSize(size, size)));
}

}  // namespace

WaitMessage::WaitMessage()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_panel(new QFrame(this)),
      m_icon(new QLabel(m_panel)),
      m_text(new QLabel(m_panel)) {
  setObjectName(QStringLiteral("waitMessage"));
  // Brought to the front, never activated: the window that is active when a
  // message comes up stays so, and its selection keeps its colour.
  setAttribute(Qt::WA_ShowWithoutActivating);

  m_panel->setObjectName(QStringLiteral("waitPanel"));
  m_panel->setFrameStyle(QFrame::WinPanel | QFrame::Raised);

  m_icon->setObjectName(QStringLiteral("waitIcon"));
  const QPixmap icon = informationIcon(style());
  m_icon->setPixmap(icon);
  m_icon->setGeometry(QRect(QPoint(IconLeft, IconTop), icon.deviceIndependentSize().toSize()));

  m_text->setObjectName(QStringLiteral("waitText"));
  m_text->setTextFormat(Qt::PlainText);
}

WaitMessage* WaitMessage::window() {
  if (!g_window) g_window = new WaitMessage;
  return g_window;
}

void WaitMessage::freeWindow() { delete g_window; }

void WaitMessage::setMessageText(const QString& text) {
  if (m_text->text() == text && !m_text->size().isEmpty()) return;
  const bool renamed = m_text->text() != text;
  m_text->setText(text);
  if (renamed) {
    // The message's accessible name is its text: a tool that keeps names
    // must not go on with the text the window showed before.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    sendTextChange(this, QAccessible::Name);
  }
  const QSize textSize = m_text->fontMetrics().size(0, text);
  m_text->setGeometry(TextLeft, TextTop, textSize.width(), textSize.height());
  resize(textSize.width() + ExtraWidth, textSize.height() + ExtraHeight);
  m_panel->setGeometry(rect());
}

ShownWaitMessage::ShownWaitMessage(WaitMessage* window)
    : m_window(window),
      m_input(std::make_unique<InputDeferral>()),
      m_activeBefore(QApplication::activeWindow()),
      m_focusBefore(QApplication::focusWidget()),
      m_unwindingAtShow(std::uncaught_exceptions()) {
  showAndWaitUntilDrawn(window);
  // The bridge may join the accessibility bus here, at the loading before
  // the main window is shown; it then told nobody of the message when it
  // came up, so the message is told now, as when shown later.
  if (joinAccessibilityBusIfAnswered()) {
    QAccessibleEvent shown(window, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
  WaitMessageAccessible::letToolsRead(window);
}

ShownWaitMessage::~ShownWaitMessage() {
  if (std::uncaught_exceptions() > m_unwindingAtShow) {
    // A failure is leaving the step: its report comes next and ends the run.
    // The message stays on the screen under the report box, as it does for a
    // failure reported from inside the step; the input it held goes on.
    m_input.reset();
    return;
  }
  Destroy();
}

void ShownWaitMessage::Destroy() {
  if (!m_input) return;
  if (m_window) m_window->hide();
  // Whatever the window system made of the message, the window that was
  // active before it is active again, with its focus where it was.
  if (m_activeBefore && m_activeBefore->isVisible() &&
      QApplication::activeWindow() != m_activeBefore) {
    m_activeBefore->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // At once, not only when the window system confirms it.
    QApplication::setActiveWindow(m_activeBefore);
#else
    // From Qt 6.5 on, Qt makes a window active only when the window system
    // confirms it; the confirmation is waited for, so that the step ends
    // with the window active, as it does at once before Qt 6.5. Otherwise it
    // would arrive among the keys that follow, and its focus-in select the
    // edit's text under them.
    waitUntilActive(m_activeBefore);
#endif
  }
  if (m_focusBefore && m_focusBefore->isVisible() && QApplication::focusWidget() != m_focusBefore)
    m_focusBefore->setFocus(Qt::OtherFocusReason);
  m_input.reset();
}

ShownWaitMessage MESSAGEDLG(const QString& text, int type) {
  if (type != WaitMessageType) raiseGuiError(GuiRangeError, "MESSAGEDLG");
  WaitMessage* window = WaitMessage::window();
  window->setMessageText(text);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(TForm::centredOn(screen->geometry(), window->size()));
  return ShownWaitMessage(window);
}

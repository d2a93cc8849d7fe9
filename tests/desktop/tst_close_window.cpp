// Checks the close-window test tool against a real Qt window on X: its request must reach the
// program as an ordinary close event, and only a shown window with exactly the given title
// may get it. Runs under with-xvfb.sh, as the tests that close pbroj itself do.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>
#include <cstdlib>

namespace {

const QString kTitle = QStringLiteral("Kodavir - Brelkom - Varnok");

// A window that counts the close events it gets and, like any window, accepts them.
class CountingWindow : public QWidget {
 public:
  int closeEvents = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    event->accept();
  }
};

// A marker sent to a window through the program's own X connection. The X
// server keeps the order of the events it queues for a client, so once the
// marker has come, every event sent to the window before it has come too.
class EventMarker : public QAbstractNativeEventFilter {
 public:
  EventMarker() {
    m_connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "PBROJ_TEST_EVENT_MARKER";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (reply) m_atom = reply->atom;
    std::free(reply);
    qGuiApp->installNativeEventFilter(this);
  }
  ~EventMarker() override { qGuiApp->removeNativeEventFilter(this); }

  // Sends the marker to `window` and waits for it to come back, at most
  // `milliseconds`. Window-system events that came before it are delivered
  // as well.
  bool sendAndWait(WId window, int milliseconds) {
    if (m_atom == XCB_ATOM_NONE) return false;
    xcb_client_message_event_t marker = {};
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = static_cast<xcb_window_t>(window);
    marker.type = m_atom;
    xcb_send_event(m_connection, 0, marker.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&marker));
    xcb_flush(m_connection);
    QDeadlineTimer deadline(milliseconds);
    while (!m_arrived && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
    return m_arrived;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    if (static_cast<const xcb_client_message_event_t*>(message)->type != m_atom) return false;
    m_arrived = true;
    return true;
  }

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_atom_t m_atom = XCB_ATOM_NONE;
  bool m_arrived = false;
};

}  // namespace

class TestCloseWindow : public QObject {
  Q_OBJECT

 private slots:
  void closesOnlyTheShownWindowWithThatTitle_data();
  void closesOnlyTheShownWindowWithThatTitle();
};

void TestCloseWindow::closesOnlyTheShownWindowWithThatTitle_data() {
  QTest::addColumn<QString>("windowTitle");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<QString>("askedTitle");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<int>("closeEvents");

  QTest::newRow("shown, same title") << kTitle << true << kTitle << 0 << 1;
  QTest::newRow("shown, title is a prefix")
      << kTitle << true << QStringLiteral("Kodavir") << 1 << 0;
  QTest::newRow("shown, title differs in case")
      << kTitle << true << QStringLiteral("kodavir - brelkom - varnok") << 1 << 0;
  QTest::newRow("created, never shown") << kTitle << false << kTitle << 1 << 0;
}

void TestCloseWindow::closesOnlyTheShownWindowWithThatTitle() {
  QFETCH(QString, windowTitle);
  QFETCH(bool, shown);
  QFETCH(QString, askedTitle);
  QFETCH(int, exitCode);
  QFETCH(int, closeEvents);

  CountingWindow window;
  window.setWindowTitle(windowTitle);
  window.resize(200, 100);
  if (shown) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  } else {
    window.winId();  // a native X window that is never mapped
  }

  // The window is on the X server now, shown or not: a round trip to the server makes sure it
  // has everything Qt sent for it, and one look of the tool then finds it or tells that there
  // is none to find.
  QGuiApplication::sync();
  QProcess tool;
  tool.start(QStringLiteral(PBROJ_CLOSE_WINDOW),
             {QStringLiteral("--wait"), QStringLiteral("0"), askedTitle});
  QVERIFY2(tool.waitForFinished(10000), "close-window did not end");
  QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
  QCOMPARE(tool.exitCode(), exitCode);

  // The tool has ended after a round trip of its own, so the X server has queued whatever it
  // sent to the window: a marker sent now comes after it, and every event before the marker
  // has been delivered once the marker is back.
  EventMarker marker;
  QVERIFY2(marker.sendAndWait(window.winId(), 5000), "the marker did not come back within 5 s");
  QCOMPARE(window.closeEvents, closeEvents);
  QCOMPARE(window.isVisible(), shown && closeEvents == 0);
}

QTEST_MAIN(TestCloseWindow)
#include "tst_close_window.moc"

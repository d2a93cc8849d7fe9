// The wait message on a real X server: its layout, its place on the
// screen, that it is drawn before MESSAGEDLG returns, and that the build and
// every sort happen under it.

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "gui_error.h"
#include "messagedlg.h"
#include "postal_directory.h"
#include "tapplication.h"
#include "tform.h"
#include "tfqel.h"
#include "tstringgrid.h"

namespace {

// Records, at the moment a wait message is shown and hidden, its text and
// what the directory looked like then.
class WaitMessageWatcher : public QObject {
 public:
  struct Sighting {
    QEvent::Type type;
    QString text;
    bool directoryBuilt;
    QString firstPostalNumber;
    bool mainWindowVisible;
  };
  std::vector<Sighting> sightings;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* message = qobject_cast<WaitMessage*>(watched);
    if (message && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
      const bool built = APTTBROJ && !APTTBROJ->empty();
      const QWidget* main = APPLICATION->mainForm();
      sightings.push_back({event->type(), message->textLabel()->text(), built,
                           built ? QString::fromStdString(APTTBROJ->front().field(1)) : QString(),
                           main && main->isVisible()});
    }
    return false;
  }
};

}  // namespace

class TestWaitMessage : public QObject {
  Q_OBJECT

 private slots:
  void layoutOfOneLine();
  void drawnBeforeItReturns();
  void clampedToTheScreen_data();
  void clampedToTheScreen();
  void destroyRemovesItAtOnce();
  void noTitleOnTheScreen();
  void onlyTheWaitType();
  void buildAndSortsRunUnderIt();
};

void TestWaitMessage::layoutOfOneLine() {
  const QString text = QStringLiteral("Ucitavanje spiska. Molim sacekajte...");
  WaitMessage* message = MESSAGEDLG(text, 4);
  const QSize textSize = message->textLabel()->fontMetrics().size(0, text);
  QCOMPARE(message->size(), textSize + QSize(76, 35));
  QCOMPARE(message->textLabel()->geometry(), QRect(QPoint(54, 17), textSize));
  QCOMPARE(message->textLabel()->text(), text);
  auto* icon = message->findChild<QLabel*>(QStringLiteral("waitIcon"));
  QVERIFY(icon);
  QCOMPARE(icon->pos(), QPoint(10, 10));
  QVERIFY(!icon->pixmap().isNull());
  QVERIFY(message->isVisible());
  QVERIFY(message->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(message->windowTitle().isEmpty());
  QVERIFY(message->findChildren<QAbstractButton*>().isEmpty());
  QVERIFY(!message->isModal());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCOMPARE(message->pos(), TForm::centredOn(screen, message->size()));
  message->Destroy();
}

void TestWaitMessage::drawnBeforeItReturns() {
  // What the X server shows right after the call, without one more turn of
  // the event loop: the raised panel and the icon, not the bare screen.
  WaitMessage* message = MESSAGEDLG(QStringLiteral("Sortiranje. Molim sacekajte..."), 4);
  const QRect where = message->geometry();
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  message->Destroy();
  const QColor background = screen.pixelColor(0, 0);
  const QColor panel = screen.pixelColor(where.center().x(), where.top() + 5);
  QVERIFY2(panel != background, "the panel is not on the screen");
  int iconPixels = 0;
  for (int y = 10; y < 42; ++y)
    for (int x = 10; x < 42; ++x)
      if (screen.pixelColor(where.left() + x, where.top() + y) != panel) ++iconPixels;
  QVERIFY2(iconPixels > 100, "the icon is not drawn");
}

void TestWaitMessage::clampedToTheScreen_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("leftAtZero");
  QTest::addColumn<bool>("topAtZero");
  QTest::newRow("wider than the screen") << QString(400, QLatin1Char('W')) << true << false;
  QTest::newRow("taller than the screen")
      << QStringLiteral("line\n").repeated(120) << false << true;
}

void TestWaitMessage::clampedToTheScreen() {
  QFETCH(QString, text);
  QFETCH(bool, leftAtZero);
  QFETCH(bool, topAtZero);
  WaitMessage* message = MESSAGEDLG(text, 4);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint expected = TForm::centredOn(screen, message->size());
  QCOMPARE(message->pos(), expected);
  QCOMPARE(message->x() == 0, leftAtZero);
  QCOMPARE(message->y() == 0, topAtZero);
  message->Destroy();
}

void TestWaitMessage::destroyRemovesItAtOnce() {
  QPointer<WaitMessage> message = MESSAGEDLG(QStringLiteral("x"), 4);
  QVERIFY(message->isVisible());
  message->Destroy();
  QVERIFY(message.isNull());
  for (QWidget* window : QApplication::topLevelWidgets())
    QVERIFY(window->objectName() != QStringLiteral("waitMessage") || !window->isVisible());
}

void TestWaitMessage::noTitleOnTheScreen() {
  // With the program's title set, the X server still knows no window of that
  // title while only the wait message is up: the message has no title text.
  const QString title = QStringLiteral("Kodavir - Brelkom - Varnok");
  APPLICATION->setTitle(title);
  WaitMessage* message = MESSAGEDLG(QStringLiteral("Sortiranje. Molim sacekajte..."), 4);
  QProcess probe;
  probe.start(qEnvironmentVariable("PBROJ_WINDOW_PROBE"),
              {QStringLiteral("--wait"), QStringLiteral("0.5"), QStringLiteral("geometry"), title});
  QVERIFY(probe.waitForFinished(10000));
  message->Destroy();
  QCOMPARE(probe.exitCode(), 1);
}

void TestWaitMessage::onlyTheWaitType() {
  try {
    MESSAGEDLG(QStringLiteral("x"), 1);
    QFAIL("type 1 was accepted");
  } catch (const GuiError& error) {
    QCOMPARE(error.record().subSystem, std::string("GUI"));
    QCOMPARE(error.record().subCode, std::optional<int>(6002));
  }
}

void TestWaitMessage::buildAndSortsRunUnderIt() {
  WaitMessageWatcher watcher;
  qApp->installEventFilter(&watcher);
  TFQEL* window = nullptr;
  APPLICATION->CreateForm(window);
  window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // The first sort of the postal number column changes nothing, the second
  // turns the order round; both run under the message.
  for (int click = 0; click < 2; ++click) window->sgSpisakOnHeaderClick(window->sgSpisak, 1);
  qApp->removeEventFilter(&watcher);

  const QString loading = QStringLiteral("Ucitavanje spiska. Molim sacekajte...");
  const QString sorting = QStringLiteral("Sortiranje. Molim sacekajte...");
  const auto& seen = watcher.sightings;
  QCOMPARE(seen.size(), std::size_t(6));
  QCOMPARE(seen[0].type, QEvent::Show);
  QCOMPARE(seen[0].text, loading);
  QVERIFY(!seen[0].directoryBuilt);
  QVERIFY(!seen[0].mainWindowVisible);
  QCOMPARE(seen[1].type, QEvent::Hide);
  QCOMPARE(seen[1].firstPostalNumber, QStringLiteral("11000"));
  QVERIFY(!seen[1].mainWindowVisible);
  const QString firstBefore[] = {"11000", "11000"};
  const QString firstAfter[] = {"11000", "38267"};
  for (int click = 0; click < 2; ++click) {
    const auto& shown = seen[2 + 2 * click];
    const auto& hidden = seen[3 + 2 * click];
    QCOMPARE(shown.type, QEvent::Show);
    QCOMPARE(shown.text, sorting);
    QCOMPARE(shown.firstPostalNumber, firstBefore[click]);
    QCOMPARE(hidden.type, QEvent::Hide);
    QCOMPARE(hidden.firstPostalNumber, firstAfter[click]);
  }
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TestWaitMessage test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_wait_message.moc"

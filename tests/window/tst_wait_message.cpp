// The wait message on a real X server: its layout, its place on the
// screen, that it is drawn before MESSAGEDLG returns, and that the build and
// every sort happen under it.

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "application_policy.h"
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
  // Values are copied when the event arrives, because the message, the directory and the main
  // window have changed by the time the test looks at them.
  struct Sighting {
    QEvent::Type type;
    QString text;
    bool directoryBuilt;
    QString firstPostalNumber;
    bool mainWindowVisible;
  };
  std::vector<Sighting> sightings;

  // Installed on the application object, this sees events before their receivers do. It returns
  // false so that the events go on and watching changes nothing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* message = qobject_cast<WaitMessage*>(watched);
    if (message && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
      // An absent directory and an empty one both count as not built. The same flag guards front()
      // below, which must not be called on an empty container.
      const bool built = APTTBROJ && !APTTBROJ->empty();
      // There may be no main form yet while the first message is up; that is recorded as not
      // visible.
      const QWidget* main = APPLICATION->mainForm();
      sightings.push_back({event->type(), message->textLabel()->text(), built,
                           built ? QString::fromStdString(APTTBROJ->front().field(1)) : QString(),
                           main && main->isVisible()});
    }
    return false;
  }
};

}  // namespace

// The tests show their own messages with type 4 and remove them with Destroy. The one that creates
// the main window stands last, so no window of the program's title is open when noTitleOnTheScreen
// looks for one.
class TestWaitMessage : public QObject {
  Q_OBJECT

 private slots:
  void layoutOfOneLine();
  void drawnBeforeItReturns();
  void iconWholeAtTenTen_data();
  void iconWholeAtTenTen();
  void clampedToTheScreen_data();
  void clampedToTheScreen();
  void destroyRemovesItAtOnce();
  void noTitleOnTheScreen();
  void onlyTheWaitType();
  void buildAndSortsRunUnderIt();
};

void TestWaitMessage::layoutOfOneLine() {
  const QString text = QStringLiteral("Ucitavanje spiska. Molim sacekajte...");
  ShownWaitMessage message = MESSAGEDLG(text, 4);
  // Flag 0 leaves line breaks in force, so the same measurement would also suit a text of several
  // lines.
  const QSize textSize = message->textLabel()->fontMetrics().size(0, text);
  // The text starts at 54,17, so the extra 76 by 35 pixels leave 22 to its right and 18 below it.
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
  message.Destroy();
}

void TestWaitMessage::drawnBeforeItReturns() {
  // What the X server shows right after the call, without one more turn of
  // the event loop: the raised panel and the icon, not the bare screen.
  ShownWaitMessage message = MESSAGEDLG(QStringLiteral("Sortiranje. Molim sacekajte..."), 4);
  // Position and picture are taken while the message is up. The checks come after Destroy, so a
  // failing one does not leave the message on the screen.
  const QRect where = message->geometry();
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  message.Destroy();
  // The screen's corner stands for the bare background, since the centred message does not reach
  // it.
  const QColor background = screen.pixelColor(0, 0);
  // Five pixels below the top edge lies above both the icon, which starts at 10, and the text,
  // which starts at 17, so this pixel shows plain panel.
  const QColor panel = screen.pixelColor(where.center().x(), where.top() + 5);
  QVERIFY2(panel != background, "the panel is not on the screen");
  int iconPixels = 0;
  // The scan covers 32 by 32 pixels from 10,10, which is 1024 in all. It stops at 42, short of the
  // text at 54, so letters cannot be counted as icon.
  for (int y = 10; y < 42; ++y)
    for (int x = 10; x < 42; ++x)
      if (screen.pixelColor(where.left() + x, where.top() + y) != panel) ++iconPixels;
  QVERIFY2(iconPixels > 100, "the icon is not drawn");
}

void TestWaitMessage::clampedToTheScreen_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("leftAtZero");
  QTest::addColumn<bool>("topAtZero");
  // Each row overflows in one direction only, which shows that the two coordinates are limited
  // independently.
  QTest::newRow("wider than the screen") << QString(400, QLatin1Char('W')) << true << false;
  QTest::newRow("taller than the screen")
      << QStringLiteral("line\n").repeated(120) << false << true;
}

void TestWaitMessage::clampedToTheScreen() {
  QFETCH(QString, text);
  QFETCH(bool, leftAtZero);
  QFETCH(bool, topAtZero);
  ShownWaitMessage message = MESSAGEDLG(text, 4);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint expected = TForm::centredOn(screen, message->size());
  QCOMPARE(message->pos(), expected);
  // The expected position comes from centredOn itself, so equality alone would not reveal a
  // missing limit. These two checks do, and a false value demands a coordinate other than 0.
  QCOMPARE(message->x() == 0, leftAtZero);
  QCOMPARE(message->y() == 0, topAtZero);
  message.Destroy();
}

void TestWaitMessage::destroyRemovesItAtOnce() {
  ShownWaitMessage message = MESSAGEDLG(QStringLiteral("x"), 4);
  QVERIFY(message->isVisible());
  message.Destroy();
  // A message that still exists but is hidden passes too: what counts is that none is visible.
  for (QWidget* window : QApplication::topLevelWidgets())
    QVERIFY(window->objectName() != QStringLiteral("waitMessage") || !window->isVisible());
  // Input goes through again at once.
  QWidget target;
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  // No Q_OBJECT is needed, as the struct merely overrides a virtual function and has no signals or
  // slots.
  struct Counter : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } counter;
  // Filters on the application run before those on the receiver, so a key swallowed there would
  // never reach this counter.
  target.installEventFilter(&counter);
  QCoreApplication::sendEvent(&target, &key);
  QCOMPARE(counter.keys, 1);
}

void TestWaitMessage::iconWholeAtTenTen_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("start-up") << QStringLiteral("Ucitavanje spiska. Molim sacekajte...");
  QTest::newRow("sorting") << QStringLiteral("Sortiranje. Molim sacekajte...");
  // Repeats the row before it, so that a later message with the same text must show its icon whole
  // as well.
  QTest::newRow("sorting again") << QStringLiteral("Sortiranje. Molim sacekajte...");
}

void TestWaitMessage::iconWholeAtTenTen() {
  // What the X server shows of the message: the information icon at its own
  // size, its top left corner at 10,10 and every pixel of it inside the box.
  QFETCH(QString, text);
  ShownWaitMessage message = MESSAGEDLG(text, 4);
  // The pixmap is held by value, so it can still be drawn after the message is destroyed.
  const QPixmap icon = message->iconLabel()->pixmap();
  QVERIFY(!icon.isNull());
  // The device-independent size matches the logical pixels in which the offset of 10,10 is given.
  const QSize size = icon.deviceIndependentSize().toSize();
  QVERIFY2(size.width() >= 16 && size.height() >= 16, "the icon has no size of its own");
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("message.png"));
  QProcess probe;
  // The probe gets the message's window id and a file to write. The message has to stay up until
  // the probe ends, and waiting here does not run the event loop, so no late repaint can help the
  // picture.
  probe.start(qEnvironmentVariable("PBROJ_WINDOW_PROBE"),
              {QStringLiteral("shot"), QStringLiteral("id:%1").arg(message->winId()), file});
  QVERIFY(probe.waitForFinished(10000));
  QCOMPARE(probe.exitCode(), 0);
  message.Destroy();
  const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
  // Equal sizes mean that the picture has one pixel for each logical pixel and holds the message
  // alone, so the offsets below can be used directly.
  QCOMPARE(shot.size(), message->size());
  // This also keeps the loop inside the picture. A 32 pixel icon reaches to 42, which fits a box
  // 13 + 35 = 48 high.
  QVERIFY2(10 + size.height() <= shot.height() && 10 + size.width() <= shot.width(),
           "the icon reaches past the box");

  // The icon drawn over the panel's own colour, as it must stand there.
  QImage expected(size, QImage::Format_RGB32);
  // The colour is taken 4 pixels right of the icon at half its height. For a 32 pixel icon that is
  // x = 46, in the gap between the icon's end at 42 and the text at 54.
  expected.fill(shot.pixel(size.width() + 14, 10 + size.height() / 2));
  QPainter painter(&expected);
  // Half-transparent edges blend with the fill here, so they can be compared with what is on the
  // screen.
  painter.drawPixmap(0, 0, icon);
  // Painting has to be finished before the image is read.
  painter.end();
  int wrong = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const QColor want = expected.pixelColor(x, y);
      const QColor got = shot.pixelColor(10 + x, 10 + y);
      // The three channel differences are added up and 12 is still accepted: 4 + 4 + 4 passes, 5 +
      // 4 + 4 counts as wrong.
      if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
              std::abs(want.blue() - got.blue()) >
          12)
        ++wrong;
    }
  QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels of the icon differ").arg(wrong)));
}

void TestWaitMessage::noTitleOnTheScreen() {
  // With the program's title set, the X server still knows no window of that
  // title while only the wait message is up: the message has no title text.
  // The message is drawn once MESSAGEDLG returns, and a round trip to the
  // server makes sure that it has all Qt sent; one look then tells, and the
  // same look finds a window that does carry the title.
  const QString title = QStringLiteral("Kodavir - Brelkom - Varnok");
  APPLICATION->setTitle(title);
  const auto windowsTitled = [&title] {
    QGuiApplication::sync();
    QProcess probe;
    probe.start(qEnvironmentVariable("PBROJ_WINDOW_PROBE"),
                {QStringLiteral("--wait"), QStringLiteral("0"), QStringLiteral("geometry"), title});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
               ? probe.exitCode()
               : -1;
  };
  ShownWaitMessage message = MESSAGEDLG(QStringLiteral("Sortiranje. Molim sacekajte..."), 4);
  const int whileTheMessageIsUp = windowsTitled();
  message.Destroy();
  QCOMPARE(whileTheMessageIsUp, 1);

  QWidget titled;
  titled.setWindowTitle(title);
  titled.resize(100, 50);
  titled.show();
  QVERIFY(QTest::qWaitForWindowExposed(&titled));
  QCOMPARE(windowsTitled(), 0);
}

void TestWaitMessage::onlyTheWaitType() {
  try {
    const ShownWaitMessage message = MESSAGEDLG(QStringLiteral("x"), 1);
    // Reached only if nothing was thrown. QFAIL returns from the test, so an accepted type cannot
    // pass unnoticed.
    QFAIL("type 1 was accepted");
  } catch (const GuiError& error) {
    QCOMPARE(error.record().subSystem, std::string("GUI"));
    // Comparing with a filled optional also fails when the error carries no sub-code.
    QCOMPARE(error.record().subCode, std::optional<int>(6002));
  }
}

void TestWaitMessage::buildAndSortsRunUnderIt() {
  WaitMessageWatcher watcher;
  // The filter has to be in place before CreateForm, because the loading message comes and goes
  // during that call.
  qApp->installEventFilter(&watcher);
  TFQEL* window = nullptr;
  APPLICATION->CreateForm(window);
  window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // The first sort of the postal number column changes nothing, the second
  // turns the order round; both run under the message.
  for (int click = 0; click < 2; ++click) window->sgSpisakOnHeaderClick(window->sgSpisak, 1);
  // Recording stops here, so the list stays as it is while the checks read it.
  qApp->removeEventFilter(&watcher);

  const QString loading = QStringLiteral("Ucitavanje spiska. Molim sacekajte...");
  const QString sorting = QStringLiteral("Sortiranje. Molim sacekajte...");
  const auto& seen = watcher.sightings;
  // One message for loading and one for each of two sorts give three pairs of show and hide. The
  // count is checked before the entries are indexed.
  QCOMPARE(seen.size(), std::size_t(6));
  QCOMPARE(seen[0].type, QEvent::Show);
  QCOMPARE(seen[0].text, loading);
  // The directory is still missing when the message appears and filled when it goes, so the build
  // lies between the two events.
  QVERIFY(!seen[0].directoryBuilt);
  QVERIFY(!seen[0].mainWindowVisible);
  QCOMPARE(seen[1].type, QEvent::Hide);
  QCOMPARE(seen[1].firstPostalNumber, QStringLiteral("11000"));
  // The loading message is gone before the main window is first seen.
  QVERIFY(!seen[1].mainWindowVisible);
  const QString firstBefore[] = {"11000", "11000"};
  // The list is already ascending after loading, so the first sort keeps 11000 in front. The
  // second reverses it and brings up 38267.
  const QString firstAfter[] = {"11000", "38267"};
  for (int click = 0; click < 2; ++click) {
    // Entries 0 and 1 belong to loading, so click 0 uses 2 and 3, and click 1 uses 4 and 5.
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
  // The application is created before the test object, because the tests build widgets and use the
  // application object.
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestWaitMessage test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_wait_message.moc"

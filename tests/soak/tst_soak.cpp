// The soak run: random user events through the real main window, each
// seed's run the same every time, with every invariant of the directory,
// the grid, the lookups, the sorts and the edits checked after each event.
// PBROJ_SOAK_SEED runs that one seed only, PBROJ_SOAK_EVENTS sets the
// number of events of each run, so that a failure can be replayed.

#include <QTest>
#include <memory>

#include "application_policy.h"
#include "postal_directory.h"
#include "soak_reference.h"
#include "soak_session.h"
#include "tapplication.h"
#include "tfqel.h"

class TestSoak : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void randomEvents_data();
  void randomEvents();
  void aSeedAlwaysGivesTheSameRun();

 private:
  TFQEL* m_window = nullptr;  // owned by the application
  std::unique_ptr<SoakReference> m_reference;
};

void TestSoak::initTestCase() {
  dropRaiseWarnings();
  APPLICATION->CreateForm(m_window);
  m_window->showFirstTime(StartupShow::Normal);
  QVERIFY(QTest::qWaitForWindowActive(m_window));
  QCOMPARE(APTTBROJ->size(), std::size_t{1516});
  m_reference = std::make_unique<SoakReference>(*APTTBROJ);
}

void TestSoak::randomEvents_data() {
  QTest::addColumn<qulonglong>("seed");
  QTest::addColumn<int>("events");
  bool ok = false;
  int events = qEnvironmentVariableIntValue("PBROJ_SOAK_EVENTS", &ok);
  if (!ok) events = 7500;
  const QByteArray replay = qgetenv("PBROJ_SOAK_SEED");
  if (!replay.isEmpty()) {
    QTest::newRow("replay") << replay.toULongLong() << events;
    return;
  }
  for (const qulonglong seed : {1ULL, 20261218ULL, 0x5EEDULL, 987654321ULL})
    QTest::addRow("seed %llu", seed) << seed << events;
}

void TestSoak::randomEvents() {
  QFETCH(qulonglong, seed);
  QFETCH(int, events);
  const QString fault = runSoak(m_window, *m_reference, seed, events);
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The replay that a failure message offers relies on this: the same seed
// and number of events end in the same state, and another seed does not.
void TestSoak::aSeedAlwaysGivesTheSameRun() {
  QVERIFY(runSoak(m_window, *m_reference, 77, 800).isEmpty());
  const QString first = describeState(m_window);
  QVERIFY(runSoak(m_window, *m_reference, 77, 800).isEmpty());
  QCOMPARE(describeState(m_window), first);
  QVERIFY(runSoak(m_window, *m_reference, 78, 800).isEmpty());
  QVERIFY(describeState(m_window) != first);
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestSoak test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"

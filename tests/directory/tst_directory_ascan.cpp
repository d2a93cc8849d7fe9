// ASCAN over plain arrays: the first 1-based position whose predicate holds.

#include <QtTest>
#include <string>
#include <vector>

#include "ascan.h"

// Runs ASCAN with predicates over strings and integers and checks the position it returns, where 0
// means no match and cannot be confused with a position, as those start at 1. A recording
// predicate also shows how far the scan went.
class TestAscan : public QObject {
  Q_OBJECT
 private slots:
  void positions_data();
  void positions();
  void stopsAtFirstMatch();
};

void TestAscan::positions_data() {
  QTest::addColumn<QStringList>("array");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<int>("expected");
  QTest::newRow("empty array") << QStringList{} << "B" << 0;
  QTest::newRow("match at first") << QStringList{"BOR", "BEOGRAD", "NIS"} << "B" << 1;
  QTest::newRow("first of two matches") << QStringList{"NIS", "BOR", "BEOGRAD"} << "B" << 2;
  QTest::newRow("no match") << QStringList{"NIS", "BOR"} << "Z" << 0;
  QTest::newRow("match at last") << QStringList{"NIS", "BOR", "ZAJECAR"} << "Z" << 3;
}

void TestAscan::positions() {
  QFETCH(QStringList, array);
  QFETCH(QString, prefix);
  QFETCH(int, expected);
  std::vector<std::string> rows;
  for (const QString& s : array) rows.push_back(s.toStdString());
  const std::string p = prefix.toStdString();
  // Searching backwards from index 0 can match only at the start of the row, so this is a prefix
  // test.
  QCOMPARE(ASCAN(rows, [&](const std::string& row) { return row.rfind(p, 0) == 0; }), expected);
}

void TestAscan::stopsAtFirstMatch() {
  // The second 7, at position 4, would show up in seen if the scan went on after position 2.
  const std::vector<int> values{4, 7, 9, 7, 1};
  std::vector<int> seen;
  const int position = ASCAN(values, [&](int v) {
    seen.push_back(v);
    return v == 7;
  });
  QCOMPARE(position, 2);
  QCOMPARE(seen, (std::vector<int>{4, 7}));
}

QTEST_APPLESS_MAIN(TestAscan)
#include "tst_directory_ascan.moc"

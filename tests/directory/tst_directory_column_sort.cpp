// Whole-directory orders after sequences of header clicks, replayed at the
// function level: from the start-up order, each click sorts by its column
// in the direction the shared toggle gives (false, true, false, ...). The
// orders of rows with equal keys are what ASORT's exact procedure yields.

#include <QtTest>

#include <algorithm>

#include "column_sort.h"
#include "postal_directory.h"
#include "sort_keys.h"

namespace {

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// DEFQEL() runs before APTTBROJ is dereferenced, and again on each call, so the tests depend on it
// being repeatable. The sort works on the local directory.
Directory startOrder() {
  DEFQEL();
  Directory directory = *APTTBROJ;
  sortByPostalNumber(directory);
  return directory;
}

// There is one direction for all columns, and it flips after each click even when the column
// changes. Clicks {2, 3} therefore sort by place ascending, then by municipality descending. Each
// sort starts from the order the last one left, which decides how rows with equal keys end up.
Directory afterClicks(const QList<int>& columns) {
  Directory directory = startOrder();
  bool descending = false;
  for (int column : columns) {
    sortByColumn(directory, column, descending);
    descending = !descending;
  }
  return directory;
}

// Both ends are included and count from 1, hence the row - 1 when indexing. Both must lie within
// the directory.
QList<QByteArray> numbers(const Directory& directory, int fromRow, int toRow) {
  QList<QByteArray> result;
  for (int row = fromRow; row <= toRow; ++row) result.append(bytes(directory[row - 1].field(1)));
  return result;
}

// Gives the 1-based row of the first match, or 0 if no row has exactly this place.
int rowOfPlace(const Directory& directory, const std::string& place) {
  const auto at = std::find_if(directory.begin(), directory.end(),
                               [&](const DirectoryRow& row) { return row.field(2) == place; });
  return at == directory.end() ? 0 : int(at - directory.begin()) + 1;
}

}  // namespace

// Most expectations are fixed rows of the 1516-row directory, so they depend on its data as well
// as on the sort. Rows are named from 1, while direct indexing starts at 0: directory[58] is row
// 59.
class TestColumnSort : public QObject {
  Q_OBJECT

 private slots:
  void placesRowsAfterClicks_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("expected");  // "number place / municipality"
    auto row = [](const char* name, QList<int> clicks, int at, const char* expected) {
      QTest::newRow(name) << clicks << at << QByteArray(expected);
    };
    const QList<int> postalTwice{1, 1}, opstina{3}, opstinaTwice{3, 3}, mesto{2}, mestoTwice{2, 2};
    row("postal twice: first", postalTwice, 1, "38267 RANILUG / KOSOVSKA KAMENICA");
    row("postal twice: last", postalTwice, 1516, "11000 BEOGRAD 6 / SAVSKI VENAC");
    row("Opstina: row 1", opstina, 1, "24437 UTRINE / ADA");
    row("Opstina: row 2", opstina, 2, "24430 ADA / ADA");
    row("Opstina: row 3", opstina, 3, "24435 MOL / ADA");
    row("Opstina: last", opstina, 1516, "11126 BEOGRAD 56 / ZVEZDARA");
    row("Opstina twice: first", opstinaTwice, 1, "11350 BEOGRAD 120 / ZVEZDARA");
    // The second click does not simply mirror the first. One click leaves the ADA rows as 24437,
    // 24430, 24435; a mirror would end 24435, 24430, 24437, but these rows expect 24430, 24437,
    // 24435.
    row("Opstina twice: row 1514", opstinaTwice, 1514, "24430 ADA / ADA");
    row("Opstina twice: row 1515", opstinaTwice, 1515, "24437 UTRINE / ADA");
    row("Opstina twice: row 1516", opstinaTwice, 1516, "24435 MOL / ADA");
    row("Mesto: row 1", mesto, 1, "24430 ADA / ADA");
    row("Mesto: row 2", mesto, 2, "22244 ADASEVCI / SID");
    row("Mesto: row 3", mesto, 3, "24425 ADORJAN / KANJIZA");
    row("Mesto: last", mesto, 1516, "18333 ZVONCE / BABUSNICA");
    row("Mesto: BEOGRAD 1", mesto, 109, "11101 BEOGRAD 1 / PALILULA");
    row("Mesto: BEOGRAD 10", mesto, 110, "11106 BEOGRAD 10 / STARI GRAD");
    // Places are ordered as text, not by number: BEOGRAD 100 to 109 fit in rows 111 to 120, ahead
    // of BEOGRAD 11 in row 121.
    row("Mesto: BEOGRAD 100", mesto, 111, "11190 BEOGRAD 100 / ZEMUN");
    row("Mesto: BEOGRAD 109", mesto, 120, "11091 BEOGRAD 109 / RAKOVICA");
    row("Mesto: BEOGRAD 11", mesto, 121, "11107 BEOGRAD 11 / VOZDOVAC");
    row("Mesto twice: first", mestoTwice, 1, "18333 ZVONCE / BABUSNICA");
    row("Mesto twice: last", mestoTwice, 1516, "24430 ADA / ADA");
    // A mirror image of row 109 would be row 1516 - 109 + 1 = 1408. The expected row is 1364.
    row("Mesto twice: BEOGRAD 1", mestoTwice, 1364, "11101 BEOGRAD 1 / PALILULA");
    row("Mesto twice: BEOGRAD 19 next", mestoTwice, 1365, "11112 BEOGRAD 19 / SAVSKI VENAC");
    row("Mesto twice: BEOGRAD 10", mestoTwice, 1398, "11106 BEOGRAD 10 / STARI GRAD");
  }

  void placesRowsAfterClicks() {
    QFETCH(QList<int>, clicks);
    QFETCH(int, row);
    QFETCH(QByteArray, expected);
    const Directory directory = afterClicks(clicks);
    QCOMPARE(directory.size(), std::size_t{1516});
    const DirectoryRow& r = directory[row - 1];
    QCOMPARE(bytes(r.field(1) + " " + r.field(2) + " / " + r.field(3)), expected);
  }

  void firstPostalClickKeepsTheStartOrder() {
    const Directory start = startOrder();
    const Directory directory = afterClicks({1});
    QVERIFY(numbers(directory, 1, 1516) == numbers(start, 1, 1516));
  }

  void municipalityOnceGroupsBac() {
    const Directory directory = afterClicks({3});
    for (int row = 60; row <= 65; ++row)
      QVERIFY2(directory[row - 1].field(3) == "BAC", QByteArray::number(row));
    // Rows 59 and 66 enclose the block, so BAC fills rows 60 to 65 and no neighbouring row.
    QVERIFY(directory[58].field(3) != "BAC");
    QCOMPARE(bytes(directory[65].field(3)), QByteArray("BACKA PALANKA"));
    const char* const following[] = {"BACKA PALANKA", "BACKA TOPOLA", "BACKI PETROVAC"};
    int row = 66;
    // Each pass skips one block. A missing or split block would stop the count early, before row
    // 66 + 34 = 100.
    for (const char* municipality : following)
      while (directory[row - 1].field(3) == municipality) ++row;
    QCOMPARE(row, 66 + 15 + 15 + 4);  // all rows of the three follow as blocks
  }

  void municipalityTwiceMixesBacAndBackiPetrovac() {
    const Directory directory = afterClicks({3, 3});
    QCOMPARE(numbers(directory, 1418, 1424),
             (QList<QByteArray>{"21427", "21428", "21420", "21426", "21425", "21473", "21429"}));
    // Index 1422 is row 1423, the sixth number in the list above, 21473: a row of BACKI PETROVAC
    // among those around it.
    QCOMPARE(bytes(directory[1422].field(3)), QByteArray("BACKI PETROVAC"));
    QCOMPARE(bytes(directory[1422].field(2)), QByteArray("MAGLIC"));
  }

  void placeOnceOrdersNoviSadRows() {
    const Directory directory = afterClicks({2});
    for (int row = 899; row <= 928; ++row)
      QVERIFY2(directory[row - 1].field(2) == "NOVI SAD", QByteArray::number(row));
    // Indexes 897 and 928 are rows 898 and 929, just outside the thirty rows.
    QVERIFY(directory[897].field(2) != "NOVI SAD" && directory[928].field(2) != "NOVI SAD");
    const QList<QByteArray> expected{
        "21120", "21121", "21119", "21118", "21129", "21116", "21117", "21122", "21123", "21130",
        "21128", "21127", "21126", "21124", "21125", "21114", "21115", "21105", "21113", "21104",
        "21103", "21101", "21102", "21107", "21106", "21108", "21111", "21112", "21110", "21109"};
    // All thirty rows have the same key, so their order comes from the start order and ASORT's
    // swaps, not from their numbers.
    QCOMPARE(numbers(directory, 899, 928), expected);
  }

  void placeTwiceLeavesPrefixKeysTogether() {
    const Directory directory = afterClicks({2, 2});
    const int beograd12 = rowOfPlace(directory, "BEOGRAD 12");
    // With a 1-based row r, index r - 2 is the row above and index r the row below.
    QCOMPARE(bytes(directory[beograd12 - 2].field(2)), QByteArray("BEOGRAD 125"));
    QCOMPARE(bytes(directory[beograd12].field(2)), QByteArray("BEOGRAD 124"));
    // Rows 1397 and 1399, on either side of row 1398, where the table above expects BEOGRAD 10.
    QCOMPARE(bytes(directory[1396].field(2)), QByteArray("BEOGRAD 110"));
    QCOMPARE(bytes(directory[1398].field(2)), QByteArray("BEOGRAD 109"));
  }

  void placeThenMunicipalitySortsDescending() {
    const Directory directory = afterClicks({2, 3});
    QCOMPARE(bytes(directory.front().field(3)), QByteArray("ZVEZDARA"));
    QCOMPARE(bytes(directory.back().field(3)), QByteArray("ADA"));
  }

  void sortsOnlyReorderRows() {
    const Directory start = startOrder();
    Directory directory = afterClicks({2, 3, 1, 3, 2});
    QCOMPARE(directory.size(), start.size());
    // Sorting by number again undoes the clicks, so a row that was lost, doubled or altered on the
    // way would differ from the start order.
    sortByPostalNumber(directory);
    for (std::size_t n = 0; n < start.size(); ++n)
      QVERIFY2(directory[n] == start[n], bytes(start[n].field(1)));
  }

  void unknownColumnKeepsTheOrder_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("column 0") << 0;
    QTest::newRow("column 4") << 4;
    QTest::newRow("column -1") << -1;
  }

  void unknownColumnKeepsTheOrder() {
    QFETCH(int, column);
    // Starting from the place order makes a fallback to sorting by number visible, which the start
    // order would hide.
    Directory directory = afterClicks({2});
    const QList<QByteArray> before = numbers(directory, 1, 1516);
    sortByColumn(directory, column, false);
    sortByColumn(directory, column, true);
    QVERIFY(numbers(directory, 1, 1516) == before);
  }
};

QTEST_APPLESS_MAIN(TestColumnSort)
#include "tst_directory_column_sort.moc"

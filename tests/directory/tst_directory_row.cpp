// The directory row as a handle to its three texts: a move hands the texts
// over without touching them, a copy gets texts of its own, and a row moved
// from takes a copy or a move again.

#include <QtTest>

#include <string>
#include <utility>

#include "directory_row.h"

namespace {

DirectoryRow row(const char* number, const char* place, const char* municipality) {
  return DirectoryRow(DirectoryRow::Texts{number, place, municipality});
}

QByteArray fields(const DirectoryRow& r) {
  return QByteArray::fromStdString(r.field(1) + "|" + r.field(2) + "|" + r.field(3));
}

}  // namespace

class TestDirectoryRow : public QObject {
  Q_OBJECT

 private slots:
  void copyAssignment_data() {
    QTest::addColumn<bool>("movedFrom");
    QTest::newRow("into a row with texts") << false;
    QTest::newRow("into a row moved from") << true;
  }

  // The copy has the source's texts and keeps them when the source changes.
  void copyAssignment() {
    QFETCH(bool, movedFrom);
    DirectoryRow source = row("21000", "NOVI SAD", "NOVI SAD");
    DirectoryRow target = row("11000", "BEOGRAD 6", "SAVSKI VENAC");
    DirectoryRow elsewhere;
    if (movedFrom) elsewhere = std::move(target);
    target = source;
    QCOMPARE(fields(target), QByteArray("21000|NOVI SAD|NOVI SAD"));
    QVERIFY(&target.field(2) != &source.field(2));
    source = row("24430", "ADA", "ADA");
    QCOMPARE(fields(target), QByteArray("21000|NOVI SAD|NOVI SAD"));
    if (movedFrom) QCOMPARE(fields(elsewhere), QByteArray("11000|BEOGRAD 6|SAVSKI VENAC"));
  }

  void selfAssignmentKeepsTheTexts() {
    DirectoryRow r = row("18000", "NIS", "NIS");
    const DirectoryRow& same = r;
    r = same;
    QCOMPARE(fields(r), QByteArray("18000|NIS|NIS"));
  }

  // Moving and swapping hand over the texts where they lie, as the sorts do.
  void moveAndSwapKeepTheTextsInPlace() {
    DirectoryRow a = row("11000", "BEOGRAD 6", "SAVSKI VENAC");
    DirectoryRow b = row("38267", "RANILUG", "KOSOVSKA KAMENICA");
    const std::string* placeOfA = &a.field(2);
    const std::string* placeOfB = &b.field(2);
    swap(a, b);
    QCOMPARE(&a.field(2), placeOfB);
    QCOMPARE(&b.field(2), placeOfA);
    DirectoryRow c = std::move(a);
    QCOMPARE(&c.field(2), placeOfB);
    a = std::move(b);
    QCOMPARE(&a.field(2), placeOfA);
    QCOMPARE(fields(a), QByteArray("11000|BEOGRAD 6|SAVSKI VENAC"));
  }
};

QTEST_APPLESS_MAIN(TestDirectoryRow)
#include "tst_directory_row.moc"

// ASORT on its own: the start/count rules, the exact order its procedure
// leaves among equal keys, and sorted permutations of random arrays.

#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "asort.h"

namespace {

// An element with a key and a tag; the predicates look at the key only, so
// the tags show where the procedure puts elements with equal keys.
struct Tagged {
  int key;
  char tag;
};

// Tags follow the input order from 'a' on. Keys 2 1 2 1 get a, b, c, d, so a result of "dbac"
// names the old positions 4, 2, 1, 3.
std::vector<Tagged> tagged(const QList<int>& keys) {
  std::vector<Tagged> elements;
  for (int n = 0; n < keys.size(); ++n) elements.push_back({keys[n], char('a' + n)});
  return elements;
}

QByteArray tags(const std::vector<Tagged>& elements) {
  QByteArray result;
  for (const Tagged& e : elements) result.append(e.tag);
  return result;
}

// The braces choose the iterator-range constructor, since vector iterators do not convert to int.
QList<int> values(const std::vector<int>& elements) { return {elements.begin(), elements.end()}; }

}  // namespace

// The predicates given to ASORT are strict, < for ascending and > for descending, so two equal
// elements answer false in either order. ASORT works in place, which is why the tests examine the
// array they passed in.
class TestAsort : public QObject {
  Q_OBJECT

 private slots:
  void sortsTheRangeThatStartAndCountGive_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("expected");
    // Always applied to 5 4 3 2 1 0.
    QTest::newRow("start 1, count 0: all") << 1 << 0 << QList<int>{0, 1, 2, 3, 4, 5};
    // Positions count from 1. Start 0 is taken as 1, so the first three elements, 5 4 3, become 3
    // 4 5 and the rest stay where they were.
    QTest::newRow("start 0 means 1") << 0 << 3 << QList<int>{3, 4, 5, 2, 1, 0};
    QTest::newRow("negative start means 1") << -4 << 2 << QList<int>{4, 5, 3, 2, 1, 0};
    QTest::newRow("inner range") << 2 << 3 << QList<int>{5, 2, 3, 4, 1, 0};
    QTest::newRow("count 0: to the end") << 3 << 0 << QList<int>{5, 4, 0, 1, 2, 3};
    QTest::newRow("negative count: to the end") << 3 << -1 << QList<int>{5, 4, 0, 1, 2, 3};
    // Only 2 1 0 remain from position 4 on, so a count of 100 here means three.
    QTest::newRow("count past the end is cut") << 4 << 100 << QList<int>{5, 4, 3, 0, 1, 2};
    QTest::newRow("count reaching the end exactly") << 5 << 2 << QList<int>{5, 4, 3, 2, 0, 1};
    QTest::newRow("count 1 sorts nothing") << 2 << 1 << QList<int>{5, 4, 3, 2, 1, 0};
    QTest::newRow("start on the last element") << 6 << 0 << QList<int>{5, 4, 3, 2, 1, 0};
    // A start after the sixth and last element leaves nothing to sort, and the array comes back
    // unchanged whatever the count.
    QTest::newRow("start just beyond the end") << 7 << 0 << QList<int>{5, 4, 3, 2, 1, 0};
    QTest::newRow("start far beyond the end") << 1000 << 3 << QList<int>{5, 4, 3, 2, 1, 0};
  }

  void sortsTheRangeThatStartAndCountGive() {
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QList<int>, expected);
    std::vector<int> array{5, 4, 3, 2, 1, 0};
    std::vector<int>& result = ASORT(array, start, count, [](int a, int b) { return a < b; });
    // Compares addresses: the result must be the caller's own array, not a sorted copy.
    QCOMPARE(&result, &array);
    QCOMPARE(values(array), expected);
  }

  void handlesEmptyAndSingleArrays() {
    std::vector<int> empty;
    QCOMPARE(&ASORT(empty, [](int a, int b) { return a < b; }), &empty);
    QVERIFY(empty.empty());
    std::vector<int> single{7};
    ASORT(single, [](int a, int b) { return a < b; });
    QCOMPARE(values(single), QList<int>{7});
  }

  // Expected orders traced by hand through the procedure: pivot out of the
  // middle, element lo into its place, the two scans, the swaps, element j
  // to lo, pivot to j, the smaller part first.
  void ordersEqualKeysByItsProcedure_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QByteArray>("expected");
    // With a b c, pivot b leaves the middle and a takes its place. Both scans stop at once on
    // equal keys, so a and c swap. Then c goes to lo and b to j, which gives "cba", where a stable
    // sort would keep "abc".
    QTest::newRow("three equal") << QList<int>{1, 1, 1} << false << QByteArray("cba");
    QTest::newRow("four equal") << QList<int>{1, 1, 1, 1} << false << QByteArray("dcba");
    QTest::newRow("six equal") << QList<int>{1, 1, 1, 1, 1, 1} << false << QByteArray("efdcba");
    // The keys 1 belong to b and d, the keys 2 to a and c. A stable sort would give "bdac"; the
    // swaps put d before b.
    QTest::newRow("alternating pairs") << QList<int>{2, 1, 2, 1} << false << QByteArray("dbac");
    QTest::newRow("alternating pairs, descending")
        << QList<int>{2, 1, 2, 1} << true << QByteArray("cadb");
    QTest::newRow("two blocks") << QList<int>{2, 2, 1, 1} << false << QByteArray("dcba");
    QTest::newRow("two blocks, descending") << QList<int>{2, 2, 1, 1} << true << QByteArray("abdc");
    QTest::newRow("five alternating") << QList<int>{1, 2, 1, 2, 1} << false << QByteArray("eacbd");
    QTest::newRow("five alternating, descending")
        << QList<int>{1, 2, 1, 2, 1} << true << QByteArray("dbeca");
    QTest::newRow("three pairs") << QList<int>{3, 1, 2, 1, 3, 2} << false << QByteArray("dbfcae");
    QTest::newRow("three pairs, descending")
        << QList<int>{3, 1, 2, 1, 3, 2} << true << QByteArray("eafcbd");
  }

  void ordersEqualKeysByItsProcedure() {
    QFETCH(QList<int>, keys);
    QFETCH(bool, descending);
    QFETCH(QByteArray, expected);
    std::vector<Tagged> elements = tagged(keys);
    if (descending)
      ASORT(elements, [](const Tagged& a, const Tagged& b) { return a.key > b.key; });
    else
      ASORT(elements, [](const Tagged& a, const Tagged& b) { return a.key < b.key; });
    // Each tag stands for one element and its key, so matching tags prove the key order as well as
    // the order among equals.
    QCOMPARE(tags(elements), expected);
  }

  void sortsRandomArraysIntoPermutations() {
    // The fixed seed repeats the same arrays on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    for (int size : {2, 3, 7, 16, 31, 100, 257, 1516}) {
      // Keys below 2 make long runs of equal elements, while keys below 1000000 are nearly all
      // different.
      for (int range : {2, 10, 1000000}) {
        std::uniform_int_distribution<int> key(0, range - 1);
        std::vector<int> array(size);
        for (int& value : array) value = key(random);
        std::vector<int> reference = array;
        std::sort(reference.begin(), reference.end());
        ASORT(array, [](int a, int b) { return a < b; });
        const QByteArray name =
            QByteArray::number(size) + " keys below " + QByteArray::number(range);
        // Checked before the comparison with the reference, so that a wrong order is told apart
        // from lost or doubled values.
        QVERIFY2(std::is_sorted(array.begin(), array.end()), name);
        QVERIFY2(array == reference, name);  // sorted and the same multiset
      }
    }
  }

  void sortsAlreadySortedAndReversedArrays() {
    std::vector<int> ascending(1000), descending(1000);
    for (int n = 0; n < 1000; ++n) ascending[n] = n, descending[n] = 999 - n;
    // Copied before the call, because ASORT overwrites ascending. Both arrays must end up as 0 to
    // 999.
    const std::vector<int> expected = ascending;
    ASORT(ascending, [](int a, int b) { return a < b; });
    ASORT(descending, [](int a, int b) { return a < b; });
    QVERIFY(ascending == expected);
    QVERIFY(descending == expected);
  }

  void movesElementsWithoutCopying() {
    // unique_ptr cannot be copied: this compiles only if ASORT moves.
    std::vector<std::unique_ptr<int>> array;
    for (int value : {4, 1, 3, 1, 2}) array.push_back(std::make_unique<int>(value));
    // The predicate takes its arguments by reference, since passing a unique_ptr by value would
    // need the copy it does not have.
    ASORT(array, [](const auto& a, const auto& b) { return *a < *b; });
    QList<int> sorted;
    for (const auto& p : array) sorted.append(*p);
    QCOMPARE(sorted, (QList<int>{1, 1, 2, 3, 4}));
  }
};

QTEST_APPLESS_MAIN(TestAsort)
#include "tst_directory_asort.moc"

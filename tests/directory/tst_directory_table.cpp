// The built-in table as DEFQEL delivers it: the facts the rest of the
// program relies on, the stored order, the initial sort and a second build.

#include <QtTest>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "postal_directory.h"
#include "sort_keys.h"

namespace {

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// The set drops duplicates, so its size is the number of different texts at that position.
std::set<std::string> distinctField(const Directory& directory, int position) {
  std::set<std::string> values;
  for (const DirectoryRow& row : directory) values.insert(row.field(position));
  return values;
}

bool allDigits(std::string_view text) {
  // The test for empty text is needed because find_first_not_of also returns npos when there is
  // nothing to search, which would count as all digits.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "NAME n": a name, a blank and an office number.
bool isNumberedOffice(const std::string& place) {
  // The last blank is the one that matters: "NOVI PAZAR 1" splits into "NOVI PAZAR" and "1". A
  // name without a blank, or with a blank only at its start, is no numbered office.
  const auto blank = place.rfind(' ');
  return blank != std::string::npos && blank > 0 &&
         allDigits(std::string_view(place).substr(blank + 1));
}

bool isNumberedBeograd(const std::string& place) {
  // "BEOGRAD " is eight characters long, so the number starts at offset 8. The prefix is tested
  // first, because substr throws when the offset lies beyond the end of a shorter name.
  return place.starts_with("BEOGRAD ") && allDigits(std::string_view(place).substr(8));
}

bool onlyCharacters(const std::string& text, const std::string& allowed) {
  return text.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

// The tests share m_stored, a copy taken right after DEFQEL and never changed afterwards. Tests
// that need another order sort their own copy or the shared array, so the checks of the stored
// order hold whichever test ran before.
class TestDirectoryTable : public QObject {
  Q_OBJECT

 private:
  Directory m_stored;  // the rows straight after DEFQEL

 private slots:
  void initTestCase() {
    DEFQEL();
    // A failed QVERIFY leaves the function, so a null pointer is not dereferenced in the next
    // line. Qt Test also skips the test functions when initTestCase fails.
    QVERIFY(APTTBROJ);
    m_stored = *APTTBROJ;
  }

  void holdsTheCountedRows() {
    QCOMPARE(m_stored.size(), std::size_t{1516});
    // As many different postal numbers as rows means that no number occurs twice, and sorts by
    // number rely on that for a single possible result.
    QCOMPARE(distinctField(m_stored, 1).size(), std::size_t{1516});
    QCOMPARE(distinctField(m_stored, 2).size(), std::size_t{1398});
    QCOMPARE(distinctField(m_stored, 3).size(), std::size_t{178});
  }

  void keepsTheStoredOrder() {
    QCOMPARE(bytes(m_stored.front().field(1)), QByteArray("23217"));
    QCOMPARE(bytes(m_stored.front().field(2)), QByteArray("ALEKSANDROVO"));
    QCOMPARE(bytes(m_stored.front().field(3)), QByteArray("NOVA CRNJA"));
    QCOMPARE(bytes(m_stored.back().field(1)), QByteArray("17554"));
    QCOMPARE(bytes(m_stored.back().field(2)), QByteArray("PRVONEK"));
    QCOMPARE(bytes(m_stored.back().field(3)), QByteArray("VRANJE"));
  }

  void fieldsFollowTheRules() {
    for (const DirectoryRow& row : m_stored) {
      // The postal number serves as the message of the checks below, so a failure names the row it
      // concerns.
      const QByteArray name = bytes(row.field(1));
      // The size is checked before the next line reads the first character, and a failure here
      // returns at once.
      QVERIFY2(row.field(1).size() == 5 && allDigits(row.field(1)), name);
      QVERIFY2(row.field(1)[0] >= '1' && row.field(1)[0] <= '3', name);
      QVERIFY2(postalNumberValue(row) >= 11000 && postalNumberValue(row) <= 38267, name);
      QVERIFY2(row.field(2).size() >= 2 && row.field(2).size() <= 26, name);
      QVERIFY2(row.field(3).size() >= 2 && row.field(3).size() <= 23, name);
      QVERIFY2(onlyCharacters(row.field(2), "ABCDEFGHIJKLMNOPRSTUVZ0123456789 ()."), name);
      // Municipalities get a narrower set than places: no digits, no full stop and no F. Both sets
      // leave out Q, W, X and Y.
      QVERIFY2(onlyCharacters(row.field(3), "ABCDEGHIJKLMNOPRSTUVZ ()"), name);
      for (int position = 2; position <= 3; ++position) {
        const std::string& text = row.field(position);
        QVERIFY2(text.front() != ' ' && text.back() != ' ', name);
        QVERIFY2(text.find("  ") == std::string::npos, name);
        QCOMPARE(compareTextKeys(text, text), 0);  // upper-casing changes nothing
      }
    }
  }

  void extremesAreTheKnownRows() {
    auto byNumber = [](const DirectoryRow& a, const DirectoryRow& b) {
      return postalNumberValue(a) < postalNumberValue(b);
    };
    const auto [lowest, highest] = std::minmax_element(m_stored.begin(), m_stored.end(), byNumber);
    QCOMPARE(bytes(lowest->field(1) + " " + lowest->field(2) + " / " + lowest->field(3)),
             QByteArray("11000 BEOGRAD 6 / SAVSKI VENAC"));
    QCOMPARE(bytes(highest->field(1) + " " + highest->field(2) + " / " + highest->field(3)),
             QByteArray("38267 RANILUG / KOSOVSKA KAMENICA"));

    for (int position = 2; position <= 3; ++position) {
      auto byLength = [position](const DirectoryRow& a, const DirectoryRow& b) {
        return a.field(position).size() < b.field(position).size();
      };
      // Among rows of equal length minmax_element gives the first shortest and the last longest.
      // Several rows can share a municipality, so the postal number checked below depends on the
      // stored order.
      const auto [shortest, longest] =
          std::minmax_element(m_stored.begin(), m_stored.end(), byLength);
      QCOMPARE(bytes(shortest->field(position)), QByteArray("UB"));
      QCOMPARE(bytes(longest->field(position)), position == 2
                                                    ? QByteArray("KELEBIJA (GRANICNI PRELAZ)")
                                                    : QByteArray("KRAGUJEVAC (STARI GRAD)"));
      QCOMPARE(bytes(shortest->field(1)), QByteArray("14210"));
    }
  }

  void namingPatternsHold() {
    int numberedOffices = 0, withDigit = 0, placeIsMunicipality = 0;
    std::set<std::string> beogradMunicipalities, kamenicaMunicipalities;
    std::vector<std::string> noviSad;
    std::map<std::string, int> placeCount;
    for (const DirectoryRow& row : m_stored) {
      const std::string& place = row.field(2);
      // A bool adds 0 or 1, so the counters count the rows for which each condition holds.
      numberedOffices += isNumberedOffice(place);
      withDigit += place.find_first_of("0123456789") != std::string::npos;
      placeIsMunicipality += place == row.field(3);
      if (isNumberedBeograd(place)) beogradMunicipalities.insert(row.field(3));
      if (place == "KAMENICA") kamenicaMunicipalities.insert(row.field(3));
      if (place == "NOVI SAD") noviSad.push_back(row.field(1));
      ++placeCount[place];
    }
    QCOMPARE(numberedOffices, 310);
    // Every numbered office contains a digit, so equal counts mean that no other place has one. A
    // name with a digit elsewhere would raise this count alone.
    QCOMPARE(withDigit, 310);
    QCOMPARE(placeIsMunicipality, 195);
    QCOMPARE(beogradMunicipalities.size(), std::size_t{11});
    // The numbered BEOGRAD places are spread over eleven municipalities, none of which carries the
    // plain city name.
    QVERIFY(!distinctField(m_stored, 3).contains("BEOGRAD"));
    int beogradRows = 0;
    for (const DirectoryRow& row : m_stored) beogradRows += isNumberedBeograd(row.field(2));
    QCOMPARE(beogradRows, 125);
    QCOMPARE(kamenicaMunicipalities.size(), std::size_t{4});
    // Looking up an absent name in the map adds it with the count 0, so a missing place fails the
    // comparison and does not throw.
    QCOMPARE(placeCount["ZRENJANIN"], 15);
    QCOMPARE(placeCount["KIKINDA"], 10);
    QCOMPARE(placeCount["NOVI PAZAR"], 3);
    for (const char* office : {"NOVI PAZAR 1", "NOVI PAZAR 2", "NOVI PAZAR 3", "NOVI PAZAR 5"})
      QVERIFY2(placeCount[office] == 1, office);
    std::vector<std::string> expected;
    for (int number = 21101; number <= 21130; ++number) expected.push_back(std::to_string(number));
    // The vectors are compared element by element, so this checks the thirty numbers from 21101 to
    // 21130 and also that they are stored in ascending order.
    QVERIFY(noviSad == expected);
  }

  // A run is an unbroken stretch of rows with the same municipality. The test counts the runs for
  // each name and notes the names in whose runs a postal number is lower than the one before it.
  void storedInMunicipalityRuns() {
    std::map<std::string, int> runs;
    std::set<std::string> unordered;
    // The loop header has no step because the body ends by jumping to the next run. The row at
    // from always matches itself, so to moves on by at least one and the loop comes to an end.
    for (std::size_t from = 0; from < m_stored.size();) {
      std::size_t to = from;
      bool ascending = true;
      // The condition to > from keeps the first row of a run from being compared with the last row
      // of the run before, where a lower number would mean nothing.
      for (; to < m_stored.size() && m_stored[to].field(3) == m_stored[from].field(3); ++to)
        if (to > from && postalNumberValue(m_stored[to]) < postalNumberValue(m_stored[to - 1]))
          ascending = false;
      ++runs[m_stored[from].field(3)];
      if (!ascending) unordered.insert(m_stored[from].field(3));
      from = to;
    }
    int runCount = 0;
    std::set<std::string> twice;
    for (const auto& [municipality, count] : runs) {
      runCount += count;
      if (count > 1) twice.insert(municipality);
    }
    // There are 178 different municipalities and 180 runs, so two extra runs remain, one for each
    // of the two names expected to occur twice.
    QCOMPARE(runCount, 180);
    // The extra parentheses keep the macro from taking the comma between the braces as a separator
    // of its arguments.
    QVERIFY((twice == std::set<std::string>{"SAVSKI VENAC", "VOZDOVAC"}));
    QVERIFY((unordered == std::set<std::string>{"MEDVEDJA", "NIS (PALILULA)", "NOVI BEOGRAD"}));
  }

  void initialSortAscendsByPostalNumber() {
    Directory directory = m_stored;
    sortByPostalNumber(directory);
    QCOMPARE(directory.size(), std::size_t{1516});
    QCOMPARE(bytes(directory.front().field(1) + " " + directory.front().field(2)),
             QByteArray("11000 BEOGRAD 6"));
    QCOMPARE(bytes(directory.back().field(1) + " " + directory.back().field(2)),
             QByteArray("38267 RANILUG"));
    // Each row is compared with its predecessor, hence the start at 1. The strict comparison would
    // also fail on two equal numbers.
    for (std::size_t n = 1; n < directory.size(); ++n)
      QVERIFY2(postalNumberValue(directory[n - 1]) < postalNumberValue(directory[n]),
               bytes(directory[n].field(1)));
  }

  void secondBuildMakesANewArray() {
    DEFQEL();
    // This second owner keeps the first array alive across the next DEFQEL. The pointers can then
    // be compared reliably, since the new array can't be given the address of one that still
    // exists.
    const std::shared_ptr<Directory> before = APTTBROJ;
    // Sorting the first array makes the two builds distinguishable: afterwards it starts with
    // 11000, while a new one has to start with 23217 again.
    sortByPostalNumber(*before);
    DEFQEL();
    QVERIFY(APTTBROJ != before);
    QCOMPARE(APTTBROJ->size(), std::size_t{1516});
    QCOMPARE(bytes(APTTBROJ->front().field(1)), QByteArray("23217"));
    QCOMPARE(bytes(APTTBROJ->back().field(1)), QByteArray("17554"));
    QCOMPARE(before->size(), std::size_t{1516});
    QCOMPARE(bytes(before->front().field(1)), QByteArray("11000"));
    QCOMPARE(bytes(before->back().field(1)), QByteArray("38267"));
  }
};

QTEST_APPLESS_MAIN(TestDirectoryTable)
#include "tst_directory_table.moc"

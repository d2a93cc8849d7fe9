// The lookup pieces: the exact byte prefix test, the search texts the
// three edits form, and whole lookups on the real directory through a
// plain first-match loop.

#include <QtTest>

#include <algorithm>

#include "postal_directory.h"
#include "prefix_search.h"
#include "sort_keys.h"

namespace {

// The view points into the byte array's own buffer, so the array has to outlive it. The size is
// passed along explicitly, which lets any byte value stand in the text, such as the 0x08 and 0xE0
// used in the rows below.
std::string_view view(const QByteArray& bytes) {
  return {bytes.constData(), std::size_t(bytes.size())};
}

// 1-based position of the first row whose field begins with searchText, 0 if none.
int firstRowStartingWith(const Directory& directory, int position, std::string_view searchText) {
  // Rows are tried from the top in whatever order the directory has, so the same search text can
  // find different rows before and after a sort.
  for (std::size_t n = 0; n < directory.size(); ++n)
    if (beginsWith(directory[n].field(position), searchText)) return int(n) + 1;
  // Index n is returned as n + 1 above, which leaves 0 free to mean that no row matched.
  return 0;
}

}  // namespace

// Prefix test and search texts are checked on their own first, then joined in whole lookups. Each
// slot ending in _data supplies the rows for the slot of the same name without that ending. The
// two directories are filled once in initTestCase and only read after that, so the lookups don't
// depend on each other.
class TestPrefixSearch : public QObject {
  Q_OBJECT

 private:
  Directory m_ascending;   // the order after start-up
  Directory m_descending;  // the order after a descending postal-number sort

 private slots:
  void initTestCase() {
    // DEFQEL has to run before APTTBROJ is dereferenced. The assignment below copies the rows, so
    // both sorts work on the test's own directories and leave the shared array in its stored
    // order.
    DEFQEL();
    m_ascending = *APTTBROJ;
    sortByPostalNumber(m_ascending);
    m_descending = m_ascending;
    // Postal numbers are unique, so any sort gives this same order.
    std::sort(m_descending.begin(), m_descending.end(), [](const auto& a, const auto& b) {
      return postalNumberValue(a) > postalNumberValue(b);
    });
  }

  void testsExactBytePrefix_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("searchText");
    QTest::addColumn<bool>("expected");
    QTest::newRow("proper prefix") << QByteArray("NOVI SAD") << QByteArray("NOVI ") << true;
    QTest::newRow("whole field") << QByteArray("NOVI SAD") << QByteArray("NOVI SAD") << true;
    // The trailing blank makes the search text five bytes against a field of four, so it can't
    // match even though all four bytes of the field agree.
    QTest::newRow("longer than the field") << QByteArray("NOVI") << QByteArray("NOVI ") << false;
    QTest::newRow("case counts") << QByteArray("NOVI SAD") << QByteArray("Novi") << false;
    QTest::newRow("blanks count") << QByteArray("NOVI SAD") << QByteArray(" NOVI") << false;
    QTest::newRow("not at the start") << QByteArray("NOVI SAD") << QByteArray("SAD") << false;
    // An empty search text is a prefix of every field, so a lookup with one would stop at the
    // first row.
    QTest::newRow("empty search text") << QByteArray("ADA") << QByteArray("") << true;
    QTest::newRow("empty field") << QByteArray("") << QByteArray("A") << false;
    // 0x08 counts as a fourth byte and is not taken as an instruction to delete the O, so the text
    // is longer than the field.
    QTest::newRow("control character") << QByteArray("BEO") << QByteArray("BEO\x08") << false;
  }

  void testsExactBytePrefix() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, searchText);
    QFETCH(bool, expected);
    QCOMPARE(beginsWith(view(field), view(searchText)), expected);
  }

  void formsPostalSearchText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    // The value is written in decimal and the key is put behind it. An edit showing 0 therefore
    // yields "02" for the key 2, not "2", and the zero takes part in the search.
    QTest::newRow("value 0 gives a leading 0") << 0 << int('2') << QByteArray("02");
    QTest::newRow("one digit") << 2 << int('1') << QByteArray("21");
    QTest::newRow("no leading zeros") << 7 << int('1') << QByteArray("71");
    QTest::newRow("five digits") << 3826 << int('7') << QByteArray("38267");
    // Nothing cuts the text to five characters: 21101 and the key 1 give "211011", which no
    // five-digit postal number can begin with.
    QTest::newRow("six characters") << 21101 << int('1') << QByteArray("211011");
    QTest::newRow("case kept") << 5 << int('a') << QByteArray("5a");
    QTest::newRow("control character") << 12 << 8 << QByteArray("12\x08");
  }

  void formsPostalSearchText() {
    QFETCH(int, value);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(postalSearchText(value, static_cast<unsigned char>(key))),
             expected);
  }

  void formsNameSearchText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty edit") << QByteArray("") << int('n') << QByteArray("N");
    QTest::newRow("blank appended") << QByteArray("novi") << int(' ') << QByteArray("NOVI ");
    QTest::newRow("mixed case") << QByteArray("nOvI s") << int('S') << QByteArray("NOVI SS");
    QTest::newRow("backspace") << QByteArray("beo") << 8 << QByteArray("BEO\x08");
    // Code 114 is the letter r in ASCII. The key is treated as a character code, so it is
    // upper-cased to R and appended like a typed letter.
    QTest::newRow("F3 is a small r") << QByteArray("beog") << 114 << QByteArray("BEOGR");
    // 0xE0 stays 0xE0 here, whereas upperCaseLatin1 turns the same code into 0xC0. The two kinds
    // of upper-casing must not be exchanged for one another.
    QTest::newRow("Latin-1 left as it is") << QByteArray("beo") << 0xE0 << QByteArray("BEO\xE0");
    QTest::newRow("punctuation kept") << QByteArray("banat") << 46 << QByteArray("BANAT.");
  }

  void formsNameSearchText() {
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    // The key travels through the data table as an int and is narrowed to unsigned char here, so
    // 0xE0 arrives as 224 and not as a negative number.
    QCOMPARE(QByteArray::fromStdString(nameSearchText(view(text), static_cast<unsigned char>(key))),
             expected);
  }

  void findsTheFirstMatchingRow_data() {
    QTest::addColumn<int>("position");     // 1 postal number, 2 place, 3 municipality
    QTest::addColumn<QByteArray>("text");  // the edit's text (value for position 1)
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("number");  // postal number of that row
    // The parameters end with descending so that it can default to false, while the stream below
    // has to follow the order of the columns. A new column needs a change in both places.
    auto row = [](const char* name, int position, QByteArray text, int key, int expected,
                  QByteArray number, bool descending = false) {
      QTest::newRow(name) << position << text << key << descending << expected << number;
    };
    row("n in place", 2, "", 'n', 251, "12242");
    row("b in place", 2, "", 'b', 1, "11000");
    row("k in municipality", 3, "", 'k', 249, "12240");
    row("novi and blank", 2, "novi", ' ', 643, "21101");
    row("novi blank s", 2, "novi ", 's', 643, "21101");
    row("novi blank S", 2, "novi ", 'S', 643, "21101");
    row("backspace finds nothing", 2, "beo", 8, 0, "");
    // Code 46 is the full stop, so the text becomes "BANAT." and matches a place that really
    // contains one.
    row("Delete appends a full stop", 2, "BANAT", 46, 880, "23216");
    // Code 40 is the left parenthesis. Behind the blank it gives "HORGOS (", which begins row
    // 1009; the next row leaves the blank out, and "HORGOS(" begins no place.
    row("Down after trailing blank", 2, "HORGOS ", 40, 1009, "24411");
    row("Down without trailing blank", 2, "HORGOS", 40, 0, "");
    row("F3 appends r", 2, "beog", 114, 1, "11000");
    row("Enter in place", 2, "beo", 13, 0, "");
    row("Tab in municipality", 3, "zem", 9, 0, "");
    row("Home in postal number", 1, "2", 36, 0, "");
    row("Up in place", 2, "", 38, 0, "");
    row("Latin-1 letter in place", 2, "", 0xC8, 0, "");
    // The text already has the 26 characters of the longest place, and the blank makes it 27, so
    // no field is long enough to match.
    row("27 characters find no place", 2, "KELEBIJA (GRANICNI PRELAZ)", ' ', 0, "");
    row("24 characters find no municipality", 3, "KRAGUJEVAC (STARI GRAD)", ' ', 0, "");
    row("26 characters find the longest place", 2, "KELEBIJA (GRANICNI PRELAZ", ')', 971, "24205");
    row("first digit behind 0", 1, "0", '2', 0, "");
    row("then 21", 1, "2", '1', 643, "21101");
    // Postal numbers do begin with 1, but the search text is "01" because the edit's 0 stays in
    // front.
    row("1 as first digit", 1, "0", '1', 0, "");
    row("38267", 1, "3826", '7', 1516, "38267");
    row("leading zeros dropped", 1, "7", '1', 0, "");
    row("six digits", 1, "38267", '1', 0, "");
    row("letter in postal number", 1, "2", 'a', 0, "");
    // In descending order the highest number beginning with 21 comes first, so the same "21" that
    // found 21101 at row 643 now finds 21480 at row 764.
    row("21 after descending sort", 1, "2", '1', 764, "21480", true);
    row("b after descending sort", 2, "", 'b', 11, "38216", true);
  }

  void findsTheFirstMatchingRow() {
    QFETCH(int, position);
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    QFETCH(bool, descending);
    QFETCH(int, row);
    QFETCH(QByteArray, number);
    const unsigned char code = static_cast<unsigned char>(key);
    // For postal numbers the text is read as an int first, so what is searched is the value
    // written out again and not the characters of the edit. The other two positions pass their
    // bytes on as they are.
    const std::string searchText =
        position == 1 ? postalSearchText(text.toInt(), code) : nameSearchText(view(text), code);
    const Directory& directory = descending ? m_descending : m_ascending;
    const int found = firstRowStartingWith(directory, position, searchText);
    QCOMPARE(found, row);
    // The guard keeps found - 1 from running below zero when nothing was found. In that case the
    // row number 0 is the whole expectation.
    if (found > 0) QCOMPARE(QByteArray::fromStdString(directory[found - 1].field(1)), number);
  }
};

QTEST_APPLESS_MAIN(TestPrefixSearch)
#include "tst_directory_prefix_search.moc"

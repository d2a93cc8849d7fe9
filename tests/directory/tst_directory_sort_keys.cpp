// The sort keys: the text comparison with its two rules and its asymmetric
// "greater", the Latin-1 upper-casing it applies, and the numeric key.

#include <QtTest>

#include <string_view>

#include "sort_keys.h"

namespace {
std::string_view view(const QByteArray& bytes) {
  return {bytes.constData(), std::size_t(bytes.size())};
}
}  // namespace

// Text keys are checked through three functions that must agree: textKeyLess, textKeyGreater and
// the sign of compareTextKeys. A key that continues another one is neither less nor greater, so
// false for both does not mean that the keys are equal.
class TestSortKeys : public QObject {
  Q_OBJECT

 private slots:
  void comparesTextKeys_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("greater");
    auto row = [](const char* name, QByteArray l, QByteArray r, bool less, bool greater) {
      QTest::newRow(name) << l << r << less << greater;
    };
    row("equal keys", "BAC", "BAC", false, false);
    row("both empty", "", "", false, false);
    row("empty before any key", "", "A", true, false);
    // The shorter key ends without a difference, and a longer left key is not reported as greater.
    // The mirrored pair above does count as less.
    row("key against empty", "A", "", false, false);
    row("left is a prefix of right", "BAC", "BACKA PALANKA", true, false);
    row("right is a prefix of left", "BACKA PALANKA", "BAC", false, false);
    row("bare before numbered", "NOVI PAZAR", "NOVI PAZAR 1", true, false);
    row("BEOGRAD 1 before BEOGRAD 10", "BEOGRAD 1", "BEOGRAD 10", true, false);
    // Swapping the two keys of the row above does not turn less into greater: both results are
    // false here, and compareTextKeys has to return 0. Code that takes 0 for equality would treat
    // these two places as the same.
    row("BEOGRAD 10 never after BEOGRAD 1", "BEOGRAD 10", "BEOGRAD 1", false, false);
    row("BEOGRAD 10 before BEOGRAD 100", "BEOGRAD 10", "BEOGRAD 100", true, false);
    // The ninth character decides, 2 against 1, before the lengths matter. The numbers are
    // compared as text, so office 2 comes after office 10.
    row("first difference decides", "BEOGRAD 2", "BEOGRAD 10", false, true);
    row("first difference decides, other way", "BEOGRAD 10", "BEOGRAD 2", true, false);
    row("blank before left parenthesis", "HORGOS X", "HORGOS(", true, false);
    row("left parenthesis after blank", "HORGOS(", "HORGOS X", false, true);
    row("blank before right parenthesis", "A B", "A)B", true, false);
    row("blank before full stop", "BANAT K", "BANAT.", true, false);
    row("parenthesis before full stop", "A(", "A.", true, false);
    row("full stop before digits", "A.", "A0", true, false);
    row("right parenthesis before digits", "A)", "A9", true, false);
    row("digits before letters", "NIS 9", "NIS A", true, false);
    row("letters after digits", "NIS A", "NIS 9", false, true);
    row("small letters as capitals", "novi sad", "NOVI SAD", false, false);
    row("small letters against a longer key", "ada", "ADASEVCI", true, false);
    row("upper-casing before comparing", "a", "B", true, false);
    // The small a is compared as A, code 65, and the bracket has code 91, so the bracket is
    // greater. Without upper-casing, a would be 97 and the result would turn round.
    row("bracket after an upper-cased letter", "[", "a", false, true);
    row("Latin-1 small a grave as capital", "\xE0", "\xC0", false, false);
    row("Latin-1 small thorn as capital", "X\xFE", "X\xDE", false, false);
    // Most small letters from 0xE0 up lie 32 above their capitals, but 0xF0 is left alone. Lowered
    // by 32 it would equal 0xD0, and greater would be false.
    row("eth stays as it is", "\xF0", "\xD0", false, true);
    row("division sign stays as it is", "\xF7", "\xD7", false, true);
    row("y diaeresis stays as it is", "\xFF", "\xDF", false, true);
    // As unsigned codes 0xC0 is 192 and Z is 90. Read as a signed char, 0xC0 would be -64 and sort
    // before every letter.
    row("codes compare unsigned", "\xC0", "Z", false, true);
  }

  void comparesTextKeys() {
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, less);
    QFETCH(bool, greater);
    QCOMPARE(textKeyLess(view(left), view(right)), less);
    QCOMPARE(textKeyGreater(view(left), view(right)), greater);
    // Less and greater are tied to the sign alone, so the size of the returned number carries no
    // meaning for the test.
    const int order = compareTextKeys(view(left), view(right));
    QCOMPARE(order < 0, less);
    QCOMPARE(order > 0, greater);
  }

  void upperCasesLatin1_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    // Each pair is a code and its expected result. The neighbours of the ranges are included, such
    // as the characters just before a and just after z, and 223 just before 224. The codes 240,
    // 247 and 255 stay unchanged inside or at the end of the upper range, while 224 becomes 192.
    const std::pair<int, int> cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'m', 'M'}, {'A', 'A'}, {'`', '`'}, {'{', '{'}, {0, 0},
        {' ', ' '}, {'5', '5'}, {223, 223}, {224, 192}, {239, 207}, {240, 240}, {241, 209},
        {246, 214}, {247, 247}, {248, 216}, {254, 222}, {255, 255}, {192, 192}, {200, 200}};
    for (const auto& [code, expected] : cases) QTest::addRow("code %d", code) << code << expected;
  }

  void upperCasesLatin1() {
    QFETCH(int, code);
    QFETCH(int, expected);
    QCOMPARE(int(upperCaseLatin1(static_cast<unsigned char>(code))), expected);
  }

  void readsPostalNumberAsDecimal_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("expected");
    QTest::newRow("lowest") << QByteArray("11000") << 11000;
    QTest::newRow("highest") << QByteArray("38267") << 38267;
    QTest::newRow("inner zeros") << QByteArray("21101") << 21101;
    // Reading stops at the first character that is no digit, so "214X0" gives 214 and the last 0
    // is not picked up.
    QTest::newRow("digits up to a non-digit") << QByteArray("214X0") << 214;
    // With no leading digit the value is 0, which lies below every real postal number.
    QTest::newRow("no digit") << QByteArray("X") << 0;
  }

  void readsPostalNumberAsDecimal() {
    QFETCH(QByteArray, field);
    QFETCH(int, expected);
    // The postal number is the first of the three texts; the other two are fillers that complete
    // the row.
    DirectoryRow row{{field.toStdString(), "PLACE", "MUNICIPALITY"}};
    QCOMPARE(postalNumberValue(row), expected);
  }
};

QTEST_APPLESS_MAIN(TestSortKeys)
#include "tst_directory_sort_keys.moc"

// The suite runs in the locale of the program's users: every test's environment sets LANG and
// LC_ALL to sr_RS.UTF-8, so that the byte-wise comparisons and the ASCII upper-casing of the
// lookup and the sorts are proven where the C library's own would differ. This checks that
// the locale is really in effect, that is generated on the machine (scripts/generate-locale)
// and taken by the application at its start; without it the C library stays in the C locale.
#include <langinfo.h>

#include <QtTest>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// The upper case of the UTF-8 character `text` as the C library sees it, or "<invalid>"
// when the C library does not read it as one character.
QByteArray upperOf(const QByteArray& text) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t used = std::mbrtowc(&wide, text.constData(), text.size(), &state);
  if (used != static_cast<std::size_t>(text.size())) return "<invalid>";
  char out[MB_LEN_MAX] = {};
  state = {};
  const std::size_t written = std::wcrtomb(out, static_cast<wchar_t>(std::towupper(wide)), &state);
  if (written == static_cast<std::size_t>(-1)) return "<invalid>";
  return QByteArray(out, static_cast<int>(written));
}

}  // namespace

class TestLocale : public QObject {
  Q_OBJECT

 private slots:
  void applicationRunsInTheSerbianLocale();
  void collationIsNotByteOrder_data();
  void collationIsNotByteOrder();
  void upperCaseGoesBeyondAscii_data();
  void upperCaseGoesBeyondAscii();
};

void TestLocale::applicationRunsInTheSerbianLocale() {
  QCOMPARE(qgetenv("LC_ALL"), QByteArray("sr_RS.UTF-8"));
  // QCoreApplication has set the locale from the environment at its start; a locale that
  // is not generated leaves the C locale in place.
  const char* name = std::setlocale(LC_ALL, nullptr);
  const QByteArray inEffect = name ? QByteArray(name) : QByteArray("none");
  QVERIFY2(inEffect == "sr_RS.UTF-8",
           "the locale in effect is " + inEffect +
               ", not sr_RS.UTF-8: generate it with scripts/generate-locale");
  QCOMPARE(QByteArray(nl_langinfo(CODESET)), QByteArray("UTF-8"));
}

void TestLocale::collationIsNotByteOrder_data() {
  QTest::addColumn<QByteArray>("left");
  QTest::addColumn<QByteArray>("right");
  QTest::addColumn<int>("collated");  // the sign of strcoll(left, right)
  QTest::newRow("a before B") << QByteArray("a") << QByteArray("B") << -1;
  QTest::newRow("Z after a") << QByteArray("Z") << QByteArray("a") << 1;
  QTest::newRow("\u010D before d") << QByteArray("\u010D") << QByteArray("d") << -1;
}

void TestLocale::collationIsNotByteOrder() {
  QFETCH(QByteArray, left);
  QFETCH(QByteArray, right);
  QFETCH(int, collated);
  QCOMPARE(sign(std::strcoll(left.constData(), right.constData())), collated);
  QCOMPARE(sign(std::strcmp(left.constData(), right.constData())), -collated);
}

void TestLocale::upperCaseGoesBeyondAscii_data() {
  QTest::addColumn<QByteArray>("lower");
  QTest::addColumn<QByteArray>("upper");
  QTest::newRow("c caron") << QByteArray("\u010D") << QByteArray("\u010C");
  QTest::newRow("d stroke") << QByteArray("\u0111") << QByteArray("\u0110");
  QTest::newRow("z caron") << QByteArray("\u017E") << QByteArray("\u017D");
}

void TestLocale::upperCaseGoesBeyondAscii() {
  QFETCH(QByteArray, lower);
  QFETCH(QByteArray, upper);
  QCOMPARE(upperOf(lower), upper);
}

QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"

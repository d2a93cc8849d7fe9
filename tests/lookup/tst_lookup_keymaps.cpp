// The lookup under the keymaps a Serbian user has: real keycodes sent
// through XTest on a private X server (run under tests/tools/with-xvfb.sh),
// under keymaps set with setxkbmap, so that the keymap decides what a key
// types, as on a real keyboard. Ctrl with a letter key goes by the key's
// position, also under the Cyrillic-only keymap; a Compose sequence that
// commits several characters counts as those characters typed one by one.
// A plain QLineEdit beside the edits gets the same Ctrl keys, and what Qt
// does by itself is printed next to what the edits do.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <memory>

#include "application_policy.h"
#include "lookup.h"
#include "postal_directory.h"
#include "tapplication.h"
#include "tfqel.h"
#include "tlabelededit.h"
#include "tstringgrid.h"

namespace {

// X keycodes (evdev numbering) of the keys the cases press, named by what
// the US layout has on them.
constexpr xcb_keycode_t kControl = 37;
constexpr xcb_keycode_t kRightAlt = 108;  // Compose with the option compose:ralt
constexpr xcb_keycode_t kSpace = 65;
constexpr xcb_keycode_t kF1 = 67;

// The keycode of the key that carries `name` in the US layout: a small
// letter, a digit or "space"; 0 for any other name.
xcb_keycode_t usKeycode(const QString& name) {
  if (name == QLatin1String("space")) return kSpace;
  if (name.size() != 1) return 0;
  const char ch = name.at(0).toLatin1();
  if (ch >= '1' && ch <= '9') return xcb_keycode_t(10 + (ch - '1'));
  if (ch == '0') return 19;
  const struct {
    xcb_keycode_t first;
    const char* letters;
  } rows[] = {{24, "qwertyuiop"}, {38, "asdfghjkl"}, {52, "zxcvbnm"}};
  for (const auto& row : rows)
    if (const char* at = std::strchr(row.letters, ch); at && ch)
      return xcb_keycode_t(row.first + (at - row.letters));
  return 0;
}

// The sequences of the private Compose file, in XCompose syntax.
const char* const kComposeFile =
    "<Multi_key> <n> <s> : \"novi s\"\n"
    "<Multi_key> <2> <1> : \"21101\"\n";

// One key event that reached an edit's handler.
struct Lookup {
  int code;
  QString before;  // the edit's text before the key
  int value;       // its value before the key (the postal-number edit)
  int rowBefore;   // the list's current row when the key came
  int rowAfter;    // and after the handler
  bool operator==(const Lookup&) const = default;
};

QString describe(const QList<Lookup>& lookups) {
  QStringList parts;
  for (const Lookup& lookup : lookups)
    parts << QStringLiteral("%1 after '%2' -> row %3")
                 .arg(lookup.code)
                 .arg(lookup.before)
                 .arg(lookup.rowAfter);
  return parts.join(QStringLiteral("; "));
}

}  // namespace

class TestLookupKeymaps : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void namedRowsHold();
  void keymaps_data();
  void keymaps();
  void composeCommits_data();
  void composeCommits();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool setKeymap(const QString& keymap, const QString& option = QString());
  void send(const QStringList& keys);
  // Presses F1 after the keys sent and waits until it reached `edit`: every
  // earlier key has been handled then.
  bool awaitMarker(QWidget* edit);
  // The row the lookup of `lookup` finds in `edit`'s field.
  int expectedRow(const QString& edit, const Lookup& lookup) const;
  // The row that typing `before` into the empty `edit` ends on; a row no
  // case expects when `before` is empty.
  int rowAfterTyping(const QString& edit, const QString& before) const;
  void prepare(QLineEdit* edit, const QString& before, bool selectAll, const QString& clipboard);

  TFQEL* m_window = nullptr;  // owned by the application
  QLineEdit* m_plain = nullptr;
  xcb_connection_t* m_x = nullptr;
  QString m_keymap;
  QList<Lookup> m_lookups;
  // What the plain edit held when the marker reached it.
  bool m_plainMarked = false;
  QString m_plainText;
  QString m_plainSelected;
};

bool TestLookupKeymaps::setKeymap(const QString& keymap, const QString& option) {
  const QString wanted = keymap + QLatin1Char('+') + option;
  if (wanted == m_keymap) return true;
  // "rs(latin)": layout rs, variant latin.
  QStringList arguments{QStringLiteral("-layout"), keymap.section(QLatin1Char('('), 0, 0)};
  if (keymap.contains(QLatin1Char('(')))
    arguments << QStringLiteral("-variant") << keymap.section(QLatin1Char('('), 1).chopped(1);
  arguments << QStringLiteral("-option") << QString();
  if (!option.isEmpty()) arguments << QStringLiteral("-option") << option;
  QProcess process;
  process.start(QStringLiteral("setxkbmap"), arguments);
  if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return false;
  m_keymap = wanted;
  return true;
}

void TestLookupKeymaps::send(const QStringList& keys) {
  // "ctrl+a": Ctrl held with the key of a; "compose": the Compose key. Each
  // event comes 15 ms after the one before, as a quick typist's.
  const auto fake = [this](uint8_t type, xcb_keycode_t keycode) {
    xcb_test_fake_input(m_x, type, keycode, 15, XCB_NONE, 0, 0, 0);
  };
  for (const QString& key : keys) {
    const bool ctrl = key.startsWith(QLatin1String("ctrl+"));
    const QString name = ctrl ? key.mid(5) : key;
    const xcb_keycode_t keycode = name == QLatin1String("compose") ? kRightAlt
                                  : name == QLatin1String("F1")    ? kF1
                                                                   : usKeycode(name);
    QVERIFY2(keycode != 0, qPrintable(key));
    if (ctrl) fake(XCB_KEY_PRESS, kControl);
    fake(XCB_KEY_PRESS, keycode);
    fake(XCB_KEY_RELEASE, keycode);
    if (ctrl) fake(XCB_KEY_RELEASE, kControl);
  }
  xcb_flush(m_x);
}

bool TestLookupKeymaps::awaitMarker(QWidget* edit) {
  send({QStringLiteral("F1")});
  if (edit == m_plain) {
    return QTest::qWaitFor([this] { return m_plainMarked; }, 10000);
  }
  return QTest::qWaitFor([this] { return !m_lookups.isEmpty() && m_lookups.last().code == 112; },
                         10000);
}

int TestLookupKeymaps::expectedRow(const QString& edit, const Lookup& lookup) const {
  const Directory& directory = *APTTBROJ;
  const int found = edit == QLatin1String("ePBroj")
                        ? findPostalNumber(directory, lookup.value, lookup.code)
                        : findName(directory, edit == QLatin1String("eMesto") ? 2 : 3,
                                   lookup.before, lookup.code);
  return std::max(found, 1);  // no match: the first row
}

int TestLookupKeymaps::rowAfterTyping(const QString& edit, const QString& before) const {
  if (before.isEmpty()) return 1200;
  const QString head = before.chopped(1);
  return expectedRow(edit, {int(before.back().unicode()), head, head.toInt(), 0, 0});
}

void TestLookupKeymaps::initTestCase() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    QFAIL("needs an X server: run under with-xvfb.sh");
  int screen = 0;
  m_x = xcb_connect(nullptr, &screen);
  QVERIFY(m_x && !xcb_connection_has_error(m_x));
  const std::unique_ptr<xcb_test_get_version_reply_t, decltype(&free)> version(
      xcb_test_get_version_reply(m_x, xcb_test_get_version(m_x, 2, 2), nullptr), &free);
  QVERIFY2(version, "the X server has no XTest extension");

  APPLICATION->CreateForm(m_window);
  m_plain = new QLineEdit(m_window);
  m_plain->setObjectName(QStringLiteral("m_plain"));
  m_plain->setGeometry(10, 10, 120, 21);
  m_plain->installEventFilter(this);
  for (TLabeledEdit* edit : {m_window->ePBroj, m_window->eMesto, m_window->eOpstina}) {
    auto handler = edit->OnKeyDown;
    edit->OnKeyDown = [this, handler](TLabeledEdit* sender, int& key) {
      Lookup lookup{key, sender->text(), sender->Value(), m_window->sgSpisak->Row(), 0};
      handler(sender, key);
      lookup.rowAfter = m_window->sgSpisak->Row();
      m_lookups.append(lookup);
    };
  }
  m_window->showFirstTime(StartupShow::Normal);
  m_window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestLookupKeymaps::cleanupTestCase() {
  if (m_x) xcb_disconnect(m_x);
}

bool TestLookupKeymaps::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_plain && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    m_plainMarked = true;
    m_plainText = m_plain->text();
    m_plainSelected = m_plain->selectedText();
  }
  return QObject::eventFilter(watched, event);
}

void TestLookupKeymaps::namedRowsHold() {
  // The rows the cases meet, found by the lookup itself in the start-up order.
  const Directory& directory = *APTTBROJ;
  QCOMPARE(findName(directory, 2, QStringLiteral("sabac"), ' '), 314);
  QCOMPARE(directory[313].field(2), std::string("SABAC 1"));
  QCOMPARE(findName(directory, 2, QString(), 'n'), 251);
  QCOMPARE(findName(directory, 2, QStringLiteral("novi "), 's'), 643);
  QCOMPARE(findPostalNumber(directory, 2110, '1'), 643);
  QCOMPARE(directory[642].field(1), std::string("21101"));
}

void TestLookupKeymaps::prepare(QLineEdit* edit, const QString& before, bool selectAll,
                                const QString& clipboard) {
  edit->setFocus(Qt::OtherFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  edit->setText(before);
  if (selectAll)
    edit->selectAll();
  else
    edit->setCursorPosition(int(before.size()));
  QGuiApplication::clipboard()->setText(clipboard);
}

void TestLookupKeymaps::keymaps_data() {
  QTest::addColumn<QString>("keymap");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("before");
  QTest::addColumn<bool>("selectAll");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QList<int>>("codes");  // the key codes the handler gets, in order
  QTest::addColumn<QString>("after");     // the edit's text after the keys
  QTest::addColumn<QString>("selected");  // and its selection
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("sameAsPlain");  // a plain QLineEdit ends the same

  const QString sabac = QStringLiteral("sabac ");
  const QString beo = QStringLiteral("beo");  // on the clipboard before each case
  // "rs,us": Cyrillic first, with a Latin group that Qt falls back on.
  for (const QString keymap : {"rs", "rs,us", "rs(latin)", "us", "de"}) {
    // Only under the Cyrillic-only keymap does Qt see no Latin letter.
    const bool qtSeesLatin = keymap != QLatin1String("rs");
    const bool latin =
        !keymap.startsWith(QLatin1String("rs")) || keymap.contains(QLatin1String("latin"));
    const auto add = [&](const char* name, const QString& edit, const QString& before, bool all,
                         const QStringList& keys, const QList<int>& codes, const QString& after,
                         const QString& selected, const QString& clipboard) {
      QTest::addRow("%s %s", qPrintable(keymap), name)
          << keymap << edit << before << all << keys << codes << after << selected << clipboard
          << qtSeesLatin;
    };
    add("ctrl+A", "eMesto", sabac, false, {"ctrl+a"}, {1}, sabac, sabac, beo);
    add("ctrl+C", "eMesto", sabac, true, {"ctrl+c"}, {}, sabac, sabac, sabac);
    add("ctrl+X", "eMesto", sabac, true, {"ctrl+x"}, {}, "", "", sabac);
    add("ctrl+V", "eMesto", sabac, false, {"ctrl+v"}, {}, "sabac beo", "", beo);
    // Undo brings the cut text back selected. Under the QWERTZ keymaps the
    // key of Z is where the US layout has Y.
    const bool qwertz = keymap == QLatin1String("rs(latin)") || keymap == QLatin1String("de");
    add("ctrl+X ctrl+Z", "eMesto", sabac, true, {"ctrl+x", qwertz ? "ctrl+y" : "ctrl+z"}, {26},
        sabac, sabac, sabac);
    // The key of n types the Cyrillic en under rs and rs,us, which no place
    // begins with.
    const QString letter = latin ? QStringLiteral("n") : QStringLiteral("\u043d");
    add("letter", "eMesto", "", false, {"n"}, {latin ? 'n' : 0xBF}, letter, "", beo);
    add("digit", "ePBroj", "2", false, {"1"}, {'1'}, "21", "", beo);
  }
}

void TestLookupKeymaps::keymaps() {
  QFETCH(QString, keymap);
  QFETCH(QString, edit);
  QFETCH(QString, before);
  QFETCH(bool, selectAll);
  QFETCH(QStringList, keys);
  QFETCH(QList<int>, codes);
  QFETCH(QString, after);
  QFETCH(QString, selected);
  QFETCH(QString, clipboard);
  QFETCH(bool, sameAsPlain);
  QVERIFY(setKeymap(keymap));
  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  QVERIFY(target);
  TStringGrid* grid = m_window->sgSpisak;

  // The list stands where typing the text before would have put it.
  const int rowBefore = rowAfterTyping(edit, before);
  prepare(target, before, selectAll, QStringLiteral("beo"));
  grid->setRow(rowBefore);
  m_lookups.clear();
  send(keys);
  QVERIFY(awaitMarker(target));
  const Lookup marker = m_lookups.takeLast();

  QList<int> seen;
  for (const Lookup& lookup : m_lookups) {
    seen << lookup.code;
    QCOMPARE(lookup.rowAfter, expectedRow(edit, lookup));
  }
  QCOMPARE(seen, codes);
  const int rowAfter = m_lookups.isEmpty() ? rowBefore : m_lookups.last().rowAfter;
  QCOMPARE(marker.rowBefore, rowAfter);
  QCOMPARE(marker.before, after);
  QCOMPARE(target->selectedText(), selected);
  QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
  const QString editClipboard = QGuiApplication::clipboard()->text();

  // The same keys in a plain QLineEdit under the same keymap.
  prepare(m_plain, before, selectAll, QStringLiteral("beo"));
  m_plainMarked = false;
  send(keys);
  QVERIFY(awaitMarker(m_plain));
  const QString plainClipboard = QGuiApplication::clipboard()->text();
  qInfo(
      "%s: row %d -> %d, text '%s', selected '%s', clipboard '%s'; plain QLineEdit: text "
      "'%s', selected '%s', clipboard '%s'",
      QTest::currentDataTag(), rowBefore, rowAfter, qPrintable(after), qPrintable(selected),
      qPrintable(editClipboard), qPrintable(m_plainText), qPrintable(m_plainSelected),
      qPrintable(plainClipboard));
  if (sameAsPlain) {
    QCOMPARE(m_plainText, after);
    QCOMPARE(m_plainSelected, selected);
    QCOMPARE(plainClipboard, editClipboard);
  }
}

void TestLookupKeymaps::composeCommits_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("sequence");   // keys of the Compose sequence after Compose
  QTest::addColumn<QStringList>("typed");  // the keys of its characters one by one
  QTest::addColumn<QString>("after");
  QTest::newRow("novi s into eMesto")
      << "eMesto"
      << "n s" << QStringList{"n", "o", "v", "i", "space", "s"} << "novi s";
  QTest::newRow("21101 into ePBroj") << "ePBroj"
                                     << "2 1" << QStringList{"2", "1", "1", "0", "1"} << "21101";
}

void TestLookupKeymaps::composeCommits() {
  QFETCH(QString, edit);
  QFETCH(QString, sequence);
  QFETCH(QStringList, typed);
  QFETCH(QString, after);
  QVERIFY(setKeymap(QStringLiteral("rs(latin)"), QStringLiteral("compose:ralt")));
  auto* target = m_window->findChild<TLabeledEdit*>(edit);
  QVERIFY(target);

  // Typed one by one.
  prepare(target, QString(), false, QString());
  m_window->sgSpisak->setRow(1200);
  m_lookups.clear();
  send(typed);
  QVERIFY(awaitMarker(target));
  m_lookups.removeLast();
  const QList<Lookup> oneByOne = m_lookups;
  QCOMPARE(target->text(), after);
  QCOMPARE(oneByOne.size(), after.size());
  for (const Lookup& lookup : oneByOne) QCOMPARE(lookup.rowAfter, expectedRow(edit, lookup));

  // Committed at once by the Compose sequence.
  prepare(target, QString(), false, QString());
  m_window->sgSpisak->setRow(1200);
  m_lookups.clear();
  send(QStringList{QStringLiteral("compose")} + sequence.split(QLatin1Char(' ')));
  QVERIFY(awaitMarker(target));
  m_lookups.removeLast();
  qInfo("%s: typed one by one: %s; composed: %s", QTest::currentDataTag(),
        qPrintable(describe(oneByOne)), qPrintable(describe(m_lookups)));
  QCOMPARE(target->text(), after);
  QCOMPARE(m_lookups, oneByOne);
}

int main(int argc, char** argv) {
  // Qt's Compose input context, with a Compose file of the test's own.
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  const QString composeFile = folder.filePath(QStringLiteral("XCompose"));
  QFile file(composeFile);
  if (!file.open(QIODevice::WriteOnly) || file.write(kComposeFile) < 0) return 2;
  file.close();
  qputenv("XCOMPOSEFILE", QFile::encodeName(composeFile));
  qputenv("QT_IM_MODULE", "compose");

  TApplication application(argc, argv);
  applyApplicationPolicy();
  TestLookupKeymaps test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lookup_keymaps.moc"

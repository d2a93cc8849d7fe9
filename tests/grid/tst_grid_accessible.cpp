// The grid as assistive technologies see it: a table of three columns with
// its header captions, the cells' texts and the selected row, and the
// events a screen reader needs when the selection moves.

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include "grid_fixture.h"

namespace {

// Checks the grid through the interfaces and events of QAccessible instead of its own methods. A
// handler installed once by initTestCase() copies each event into a shared list, which is emptied
// before each test and again just before the action under test, so that events from showing or
// focusing do not count. The accessible table numbers rows and columns from 0 without the header,
// while the grid numbers rows from 1: table row 499 is grid row 500.
struct Heard {
  QAccessible::Event type;
  int child;
  QString text;  // the name of what the event is about
};

QList<Heard> heard;

// The name is copied while the event is being delivered, so later changes to the grid do not alter
// what was heard. For an event that carries a child index, accessibleInterface() gives that child,
// so the text is the cell's and not the grid's.
void listen(QAccessibleEvent* event) {
  QAccessibleInterface* about = event->accessibleInterface();
  heard.append({event->type(), event->child(), about ? about->text(QAccessible::Name) : QString()});
}

QAccessibleTableInterface* tableOf(TStringGrid* grid) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
  return iface ? iface->tableInterface() : nullptr;
}

bool heardOf(QAccessible::Event type, const QString& text) {
  for (const Heard& event : heard)
    if (event.type == type && event.text == text) return true;
  return false;
}

}  // namespace

class TestGridAccessible : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init() { heard.clear(); }
  void presentsATable();
  void headerCellsCarryTheCaptions();
  void selectedRowAndItsTexts();
  void cellsOffTheViewAreOffscreen();
  void keyMoveAnnouncesTheNewRow();
  void rowAssignmentAndRefreshAnnounce();
  void selectRowFromTheTool();
};

void TestGridAccessible::initTestCase() {
  // Events reach the handler only while the platform's accessibility is
  // on, which a screen reader would switch on; a test does it itself.
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  // A skip in initTestCase() skips the whole class, since no test function runs after it.
  if (!platform) QSKIP("this platform has no accessibility bridge");
  QAccessible::installUpdateHandler(listen);
  platform->setActive(true);
  QVERIFY(QAccessible::isActive());
}

void TestGridAccessible::presentsATable() {
  GridFixture fixture;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(fixture.grid);
  QVERIFY(iface);
  QCOMPARE(iface->role(), QAccessible::Table);
  QAccessibleTableInterface* table = iface->tableInterface();
  QVERIFY(table);
  QCOMPARE(table->columnCount(), 3);
  QCOMPARE(table->rowCount(), 1516);
  // The header counts as a row of children: 1517 rows of 3 cells make 4551.
  QCOMPARE(iface->childCount(), (1516 + 1) * 3);
}

void TestGridAccessible::headerCellsCarryTheCaptions() {
  GridFixture fixture;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(fixture.grid);
  QAccessibleTableInterface* table = iface->tableInterface();
  const QStringList captions{"Postanski broj", "Mesto", "Opstina"};
  for (int column = 0; column < 3; ++column) {
    QCOMPARE(table->columnDescription(column), captions.at(column));
    QAccessibleInterface* header = iface->child(column);
    QVERIFY(header);
    QCOMPARE(header->role(), QAccessible::ColumnHeader);
    QCOMPARE(header->text(QAccessible::Name), captions.at(column));
    // The header cells are children 0 to 2, ahead of the data cells, so a header's child index
    // equals its column.
    QCOMPARE(iface->indexOfChild(header), column);
  }
  QAccessibleInterface* cell = table->cellAt(0, 1);
  // Compares pointers: the cell must hand out the same header object that the grid gives as child
  // 1, not an equal copy.
  QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0), iface->child(1));
}

void TestGridAccessible::selectedRowAndItsTexts() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  fixture.grid->setRow(500);
  QAccessibleTableInterface* table = tableOf(fixture.grid);
  // The selection is always one whole row here, so the three selected cells below are columns 0 to
  // 2 of that row.
  QCOMPARE(table->selectedRows(), QList<int>{499});
  QCOMPARE(table->selectedRowCount(), 1);
  QVERIFY(table->isRowSelected(499));
  QVERIFY(!table->isRowSelected(0));
  const QList<QAccessibleInterface*> cells = table->selectedCells();
  QCOMPARE(cells.size(), 3);
  for (int column = 0; column < 3; ++column) {
    QCOMPARE(cells.at(column)->text(QAccessible::Name), fixture.grid->cellText(500, column + 1));
    QVERIFY(cells.at(column)->state().selected);
    QCOMPARE(cells.at(column)->tableCellInterface()->rowIndex(), 499);
  }
  QCOMPARE(cells.at(1)->text(QAccessible::Name), QString("MESTO 500"));
  // A reordering in place shows in the same cell.
  fixture.items->reverse();
  // After the reversal row r holds what was row 1517 - r, so row 500 shows number 1017, "11017".
  // No Refresh() is called, so the name has to be read from the items at the time of asking.
  QCOMPARE(table->cellAt(499, 0)->text(QAccessible::Name), QString("11017"));
  // The last valid row is 1515 and the last valid column 2; one past either gives null.
  QCOMPARE(table->cellAt(1516, 0), nullptr);
  QCOMPARE(table->cellAt(0, 3), nullptr);
}

void TestGridAccessible::cellsOffTheViewAreOffscreen() {
  GridFixture fixture;
  QVERIFY(fixture.show());
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(fixture.grid);
  QAccessibleTableInterface* table = iface->tableInterface();
  QAccessibleInterface* shown = table->cellAt(4, 1);  // row 5, line 5
  // Grid row 41, too far down to fit in the form of 276 pixels while row 1 is selected and nothing
  // has scrolled.
  QAccessibleInterface* hidden = table->cellAt(40, 1);
  QVERIFY(!shown->state().offscreen);
  QVERIFY(hidden->state().offscreen);
  QVERIFY(hidden->rect().isEmpty());
  const QRect area = shown->rect();
  QVERIFY(iface->rect().contains(area));
  // A hit test at the centre of the cell must lead back to the same object, so rect() and
  // childAt() have to use the same coordinates.
  QCOMPARE(iface->childAt(area.center().x(), area.center().y()), shown);
}

void TestGridAccessible::keyMoveAnnouncesTheNewRow() {
  GridFixture fixture;
  // The window must be active, not just visible, for the grid to have the keyboard focus and
  // report a focus change.
  QVERIFY(fixture.showActive());
  fixture.grid->setFocus();
  heard.clear();
  QTest::keyClick(fixture.grid, Qt::Key_Down);
  QCOMPARE(fixture.grid->Row(), 2);
  // A row is announced by the text of its first cell: row 2 holds 10000 + 2.
  QVERIFY(heardOf(QAccessible::Selection, "10002"));
  QVERIFY(heardOf(QAccessible::Focus, "10002"));
  // Children 0 to 2 are the header and 3 to 5 row 1, so row 2 starts at child 6. The check above
  // ensures the loop meets at least one focus event.
  for (const Heard& event : heard)
    if (event.type == QAccessible::Focus) QCOMPARE(event.child, 2 * 3);  // row 2's first cell
}

void TestGridAccessible::rowAssignmentAndRefreshAnnounce() {
  GridFixture fixture;
  // Created before the form is shown, so it appears with it; a child added to a visible parent
  // stays hidden until shown itself.
  auto* edit = new QLineEdit(fixture.form.get());
  QVERIFY(fixture.showActive());
  edit->setFocus();
  heard.clear();
  fixture.grid->setRow(700);  // as a lookup does, typing in an edit
  QVERIFY(heardOf(QAccessible::Selection, "10700"));
  QVERIFY(!heardOf(QAccessible::Focus, "10700"));  // the reader stays in the edit
  heard.clear();
  fixture.items->reverse();
  // The row number stays 700 but its text changes, from "10700" to "10817". The refresh must
  // therefore report both that the contents changed and the selection again, with the new text.
  fixture.grid->Refresh();
  bool contentsChanged = false;
  for (const Heard& event : heard) contentsChanged |= event.type == QAccessible::TableModelChanged;
  QVERIFY(contentsChanged);
  QVERIFY(heardOf(QAccessible::Selection, fixture.grid->cellText(700, 1)));
}

void TestGridAccessible::selectRowFromTheTool() {
  GridFixture fixture;
  QAccessibleTableInterface* table = tableOf(fixture.grid);
  QVERIFY(table->selectRow(41));
  QCOMPARE(fixture.grid->Row(), 42);
  // Rows 1516 and -1 lie just outside 0 to 1515. They are refused and leave the selection where it
  // was, rather than moving it to the nearest row.
  QVERIFY(!table->selectRow(1516));
  QVERIFY(!table->selectRow(-1));
  QCOMPARE(fixture.grid->Row(), 42);
}

// The form and grid are widgets, which need an application object, unlike the plain text tests.
QTEST_MAIN(TestGridAccessible)
#include "tst_grid_accessible.moc"

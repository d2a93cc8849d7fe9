// pbroj_bench_plain_form: the main window's form in plain Qt, the yardstick
// for start-up and for a header click. Three QLineEdits with their captions,
// a QTableView over the same 1516 rows, built from the table and sorted by
// postal number at every start, and a status bar with the three texts, in
// the main window's font, geometry and title. A click on a header section
// sorts the rows by that column with std::sort, the direction alternating
// from click to click, and the view repaints; there is no wait message.
// The start-up runner (startup_memory.sh) measures it beside pbroj.

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QWidget>
#include <algorithm>

#include "key_repaint_reference.h"
#include "postal_directory.h"
#include "sort_keys.h"

namespace {

// The model of the key benchmark, with a sort. As in pbroj, the same row
// numbers stay selected and show the entries the sort moved there: for the
// view only the texts of the rows changed.
class SortableDirectoryModel : public ReferenceDirectoryModel {
 public:
  explicit SortableDirectoryModel(Directory& rows) : ReferenceDirectoryModel(rows), m_rows(rows) {}

  void sortColumn(int section) {
    const int field = section + 1;
    const bool descending = m_descending;
    std::sort(m_rows.begin(), m_rows.end(),
              [field, descending](const DirectoryRow& a, const DirectoryRow& b) {
                if (field == 1)
                  return descending ? postalNumberValue(a) > postalNumberValue(b)
                                    : postalNumberValue(a) < postalNumberValue(b);
                return descending ? textKeyGreater(a.field(field), b.field(field))
                                  : textKeyLess(a.field(field), b.field(field));
              });
    m_descending = !m_descending;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

 private:
  Directory& m_rows;
  bool m_descending = false;
};

void addEdit(QWidget* window, const char* caption, int x, int width) {
  auto* label = new QLabel(QString::fromLatin1(caption), window);
  label->move(x, 8);
  auto* edit = new QLineEdit(window);
  edit->setGeometry(x, 24, width, 21);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  application.setStyle(QStringLiteral("Fusion"));

  DEFQEL();
  Directory& rows = *APTTBROJ;
  std::sort(rows.begin(), rows.end(), [](const DirectoryRow& a, const DirectoryRow& b) {
    return postalNumberValue(a) < postalNumberValue(b);
  });

  QWidget window;
  window.setWindowTitle(QStringLiteral("plain-form"));
  window.resize(544, 276);
  addEdit(&window, "Postanski broj:", 8, 97);
  addEdit(&window, "Mesto:", 112, 120);
  addEdit(&window, "Opstina:", 336, 120);

  auto* model = new SortableDirectoryModel(rows);
  auto* view = new QTableView(&window);
  view->setGeometry(8, 56, 537, 193);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->verticalHeader()->hide();
  view->verticalHeader()->setMinimumSectionSize(16);
  view->verticalHeader()->setDefaultSectionSize(16);
  view->horizontalHeader()->resizeSection(0, 100);
  view->horizontalHeader()->resizeSection(1, 220);
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setSectionsClickable(true);
  QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, model,
                   [model](int section) { model->sortColumn(section); });
  view->selectRow(0);

  auto* status = new QStatusBar(&window);
  status->setGeometry(0, 276 - 19, 544, 19);
  status->addWidget(new QLabel(QStringLiteral("brelkom.example")), 0);
  status->addWidget(new QLabel(QStringLiteral("BESPLATAN PROGRAM")), 1);
  status->addWidget(new QLabel(QStringLiteral("varnok.example")), 0);

  window.show();
  return application.exec();
}

// Test builds only: the column sort behind a header click fails inside
// ASORT, while the wait message is up. This file takes the place of the
// program's own column sort at link time (it defines sortByColumn, so the
// library's is never linked in). PBROJ_TEST_FAIL selects the failure:
// "throw" throws from the sort's comparison; "memory" asks there for more
// memory than there is, which the program reports as unrecoverable. When a
// message box appears, one line goes to standard output with the centre
// of its OK button on the screen and the other visible windows; the box is
// left for real input to confirm. The shipped program has nothing of this.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "asort.h"
#include "column_sort.h"
#include "sort_keys.h"

[[gnu::noinline]] void failInSort() {
  if (qgetenv("PBROJ_TEST_FAIL") == "memory") {
    volatile std::size_t huge = std::size_t(1) << 60;
    ::operator delete(::operator new(huge));  // at: failInSort
  }
  throw std::runtime_error("sort");  // at: failInSort
}

// Sorts a copy of the rows, so that the rows the list shows stay whole
// while the failure is reported over it.
void sortByColumn(Directory& directory, int column, bool) {
  Directory rows = directory;
  int calls = 0;
  ASORT(rows, [&](const DirectoryRow& a, const DirectoryRow& b) {
    if (++calls == 100) failInSort();
    return textKeyLess(a.field(column), b.field(column));
  });
}

namespace {

void reportBoxes() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible() || box->property("reported").toBool()) continue;
    const QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (!ok) continue;
    box->setProperty("reported", true);
    QStringList others;
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other != box && other->isVisible() && !other->objectName().isEmpty())
        others << other->objectName();
    others.sort();
    const QPoint centre = ok->mapToGlobal(ok->rect().center());
    std::printf("BOX title=%s ok=%d,%d windows=%s\n", qPrintable(box->windowTitle()), centre.x(),
                centre.y(), qPrintable(others.join(',')));
    std::fflush(stdout);
  }
}

void startReporting() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, &reportBoxes);
  timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startReporting)

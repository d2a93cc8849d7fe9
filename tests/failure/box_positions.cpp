// Test builds only: when a message box appears, one line goes to standard
// output with the centre of its OK button on the screen and the other
// visible windows of the process; the box is left for real input to
// confirm. Linked into the program whose sort fails under the wait message
// and into a test build of the crash-report tool.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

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

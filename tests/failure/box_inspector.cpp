// Test builds only: reports every message box that appears and confirms it.
// Once the application object exists, a timer looks for visible message
// boxes; for each it prints one line to standard output, then presses OK.
// The line holds the box's object name, its title and text in hex (of their
// Latin-1 bytes), its icon, buttons, stay-on-top flag, whether it has a
// parent, the font its text is drawn in ("family_in_words-PIXELSpx", blanks
// as underscores), and the object names of the other visible top-level
// windows. With
// PBROJ_TEST_KEEP_BOXES set, the boxes are reported but left waiting for
// someone else to confirm, as a user or a screen reader's user would.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

QByteArray hex(const QString& text) { return text.toLatin1().toHex(); }

void inspectBoxes() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible() || box->property("inspected").toBool()) continue;
    if (box->windowModality() == Qt::NonModal) continue;  // a wait message
    box->setProperty("inspected", true);
    QStringList others;
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other != box && other->isVisible() && !other->objectName().isEmpty())
        others << other->objectName();
    others.sort();
    const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontInfo font(label ? label->font() : box->font());
    const QString drawnIn =
        QStringLiteral("%1-%2px").arg(font.family().replace(u' ', u'_')).arg(font.pixelSize());
    std::printf(
        "BOX name=%s title=%s icon=%d buttons=%d ontop=%d parent=%d font=%s windows=%s text=%s\n",
        qPrintable(box->objectName()), hex(box->windowTitle()).constData(), int(box->icon()),
        int(box->standardButtons()), box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0,
        box->parentWidget() ? 1 : 0, qPrintable(drawnIn), qPrintable(others.join(',')),
        hex(box->text()).constData());
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("PBROJ_TEST_KEEP_BOXES")) continue;
    QPointer<QMessageBox> guard(box);
    QTimer::singleShot(0, [guard] {
      if (guard && guard->button(QMessageBox::Ok)) guard->button(QMessageBox::Ok)->click();
    });
  }
}

void startInspector() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, &inspectBoxes);
  timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startInspector)

#include "report_box.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <string>

#include "program_font.h"
#include "report_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Texts are single bytes of Windows-1252; the report texts use no byte of
// the range where it differs from Latin-1. Qt's labels break lines at a line
// feed, so the carriage returns stay in the file only.
QString screenText(std::string_view text) {
  QString screen = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return screen;
}

void writeToStandardError(std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t done = write(STDERR_FILENO, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    left -= static_cast<std::size_t>(done);
  }
}

#ifdef _WIN32
std::wstring wideFromWindows1252(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  const int done = MultiByteToWideChar(1252, 0, text.data(), size, wide.data(), size);
  wide.resize(static_cast<std::size_t>(std::max(done, 0)));
  return wide;
}

// Before Qt can show a window (its platform plugin could not be loaded,
// say), Windows' own message box still can: a program without a console
// has no standard error anyone reads.
void showNativeBox(std::string_view text, ReportBoxKind kind) {
  const bool fault = kind == ReportBoxKind::ProtectionFault;
  const std::wstring title = fault ? wideFromWindows1252(ProtectionFaultTitle) : L"Error";
  const UINT style = MB_OK | MB_TOPMOST | MB_SETFOREGROUND | (fault ? MB_TASKMODAL : MB_ICONERROR);
  MessageBoxW(nullptr, wideFromWindows1252(text).c_str(), title.c_str(), style);
}
#endif

// Confirms a box with Return, Enter or Escape as the key comes up, where Qt
// confirms it as the key goes down. The next box of a report then appears
// once the key is up: a screen reader that is still handling the key as it
// went down (Orca 48 looks for a new active window then, and its echo of the
// key cuts short what it is saying) hears the next box after the key, and
// whole. Only a key that went down in the box confirms it, so the key that
// made the program fail does not confirm the box as it comes up.
class ConfirmOnRelease : public QObject {
 public:
  explicit ConfirmOnRelease(QMessageBox* box) : m_box(box) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != m_box) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool keypadEnter = key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier;
    const bool confirming =
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
    if (!confirming || (key->modifiers() != Qt::NoModifier && !keypadEnter)) return false;
    if (event->type() == QEvent::KeyPress) {
      m_down = key->key();
    } else if (!key->isAutoRepeat() && key->key() == m_down) {
      m_down = 0;
      if (QAbstractButton* ok = m_box->button(QMessageBox::Ok)) ok->click();
    }
    return true;
  }

 private:
  QMessageBox* m_box;
  int m_down = 0;  // the confirming key that went down in the box, 0 for none
};

// An accessible object that stands for nothing and is never shown to
// anyone: it only holds the accessible id it is given.
class HeldId : public QAccessibleInterface {
 public:
  bool isValid() const override { return false; }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::NoRole; }
  QAccessible::State state() const override { return {}; }
};

// Qt gives an object the accessible id it gave last when that id has been
// freed meanwhile, and the id is the object's path on the accessibility bus.
// A box destroyed would so hand its path to the next box, which a screen
// reader then takes for the window it has already announced (Orca 48 says
// nothing of it). Holding the id given last, for good, as a box goes, keeps
// every later box on paths of its own: each is a new window to any screen
// reader, and the paths of the boxes gone stay gone.
void holdAccessibleIds() {
  if (QAccessible::isActive()) QAccessible::registerAccessibleInterface(new HeldId);
}

}  // namespace

void showReportOnStandardError(std::string_view text) { writeToStandardError(text); }

bool reportBoxesCanBeShown() {
  // While the application object is still being set up (startingUp), no
  // window can be made with it yet.
  return !QCoreApplication::startingUp() && !QCoreApplication::closingDown() &&
         qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void showReportBox(std::string_view text, ReportBoxKind kind) {
  if (text == LineBreak) return;
  if (!reportBoxesCanBeShown()) {
#ifdef _WIN32
    showNativeBox(text, kind);
#else
    writeToStandardError(text);
#endif
    return;
  }
  const bool fault = kind == ReportBoxKind::ProtectionFault;
  const QString title = fault ? screenText(ProtectionFaultTitle) : QStringLiteral("Error");
  QMessageBox box(fault ? QMessageBox::NoIcon : QMessageBox::Critical, title, QString(),
                  QMessageBox::Ok, nullptr);
  box.setObjectName(fault ? QStringLiteral("protectionFaultBox") : QStringLiteral("errorBox"));
  // The program's font, not the one the desktop gives message boxes.
  box.setFont(programFont());
  // A report is plain text: a "<" in a name must not turn it into markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(screenText(text));
  // A screen reader reads an alert by its labels or its description: Orca 43
  // takes the labels and the description only when there are none, Orca 48
  // the description first and else only labels of three words or more,
  // which would leave a piece such as "Memoria agotada" unread. So the box
  // is described by its text as well.
  box.setAccessibleDescription(screenText(text));
  // QMessageBox remakes its window flags when its modality is set, so the
  // stay-on-top flag comes after it.
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
#ifndef _WIN32
  // A box waits for the user, not for the start-up watchdog
  // (startup_watchdog.h).
  alarm(0);
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // A screen reader that reads a newly active alert by its labels reads only
  // labels of three words or more. Orca 48 does so where the box before has
  // just gone: with nothing focused meanwhile it takes the new box for the
  // object it came from and leaves the description out. A shorter text, such
  // as the piece "Memoria agotada", is therefore announced as well once the
  // box has the focus (a screen reader that read the description says it
  // twice). Qt announces from 6.8 on.
  const QString said = screenText(text);
  const bool shortText = said.simplified().split(u' ', Qt::SkipEmptyParts).size() < 3;
  bool told = false;
  QMetaObject::Connection focused = QObject::connect(
      qApp, &QApplication::focusChanged, &box,
      [&box, &told, said, shortText](QWidget*, QWidget* now) {
        if (!shortText || told || said.trimmed().isEmpty() || !now || now->window() != &box) return;
        told = true;
        QTimer::singleShot(0, &box, [&box, said] {
          QAccessibleAnnouncementEvent announcement(&box, said.trimmed());
          QAccessible::updateAccessibility(&announcement);
        });
      });
#endif
  ConfirmOnRelease confirming(&box);
  qApp->installEventFilter(&confirming);
  box.exec();
  qApp->removeEventFilter(&confirming);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QObject::disconnect(focused);
#endif
  holdAccessibleIds();
}

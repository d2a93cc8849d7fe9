#include "report_box.h"

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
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
  box.exec();
}

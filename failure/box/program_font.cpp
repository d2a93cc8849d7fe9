#include "program_font.h"

#include <QApplication>

#ifdef _WIN32
#include <QDir>
#include <QFontDatabase>
#endif

QFont programFont() { return QFont(QStringLiteral("DejaVu Sans"), 8); }

void useProgramFont() {
#ifdef _WIN32
  const QDir folder(QCoreApplication::applicationDirPath());
  QFontDatabase::addApplicationFont(folder.filePath(QStringLiteral("DejaVuSans.ttf")));
#endif
  // Without a class name this also drops every font the platform's theme
  // gave a class of widgets, so that none of them keeps its own.
  QApplication::setFont(programFont());
}

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include "bundled_font.h"

void loadBundledFonts() {
  const QDir folder(QCoreApplication::applicationDirPath());
  QFontDatabase::addApplicationFont(folder.filePath(QStringLiteral("DejaVuSans.ttf")));
}

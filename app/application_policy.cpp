#include "application_policy.h"

#include <QApplication>
#include <QFont>
#include <QPixmapCache>

#include "accessible_roles.h"
#include "grid_accessible.h"
#include "wait_message_accessible.h"

#ifdef _WIN32
#include <QStyle>

#include "bundled_font.h"
#endif

void applyApplicationPolicy() {
  QCoreApplication::setApplicationName(QStringLiteral("pbroj"));
#ifdef _WIN32
  // On Windows the font travels with the program.
  loadBundledFonts();
#endif
  // Every layout of the program is measured in this font: a line of 13
  // pixels and characters 11 pixels high at 96 dots per inch.
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  QApplication::setStyle(QStringLiteral("Fusion"));
#ifdef _WIN32
  // Fusion's own colours, as everywhere: the Windows theme's selection of a
  // list without the focus is all but white on white.
  QApplication::setPalette(QApplication::style()->standardPalette());
#endif
  // The style keeps its drawings for reuse, one per size drawn, up to 10 MB
  // by default; a window of this size needs a small part of that, and a
  // long session of resizing would otherwise only grow the cache.
  QPixmapCache::setCacheLimit(512);  // KiB
  // What assistive tools meet: the form as a frame, the status bar as one,
  // the list as a table and the wait message as a notification.
  installAccessibleRoles();
  GridAccessible::installFactory();
  WaitMessageAccessible::installFactory();
}

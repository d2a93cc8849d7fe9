#include "application_policy.h"

#include <QApplication>
#include <QPixmapCache>

#include "accessible_roles.h"
#include "grid_accessible.h"
#include "program_font.h"
#include "wait_message_accessible.h"

#ifdef _WIN32
#include <QStyle>
#endif

void applyApplicationPolicy() {
  QCoreApplication::setApplicationName(QStringLiteral("pbroj"));
  QApplication::setStyle(QStringLiteral("Fusion"));
  // Every layout of the program is measured in its one font; after the
  // style, which would give headers and message boxes the desktop's again.
  useProgramFont();
#ifdef _WIN32
  // Fusion's own colours, as everywhere: the Windows theme's selection of a
  // list without the focus is all but white on white.
  QApplication::setPalette(QApplication::style()->standardPalette());
#endif
  // No pixmap cache. The style would keep its drawings there for reuse, one
  // per size and state drawn, but Qt 6.4's cache keeps the name of every
  // drawing it has dropped to stay within its limit until that same name is
  // asked for again, so a long session of resizing and clicking, which
  // draws at ever new sizes, keeps growing it whatever the limit. With no
  // room every drawing is refused, name and all; what the cache would save
  // is a few small gradients per paint.
  QPixmapCache::setCacheLimit(0);
  // What assistive tools meet: the form as a frame, the status bar as one,
  // the list as a table and the wait message as a notification.
  installAccessibleRoles();
  GridAccessible::installFactory();
  WaitMessageAccessible::installFactory();
}

#include "accessible_roles.h"

#include <QAccessibleWidget>

#include "tform.h"
#include "tstatusbar.h"

namespace {

// Qt asks with every class name from the object's own to QObject; the
// object's type decides, so a class derived from these gets the same role.
QAccessibleInterface* roleFactory(const QString&, QObject* object) {
  if (auto* form = qobject_cast<TForm*>(object))
    return new QAccessibleWidget(form, QAccessible::Window);
  if (auto* bar = qobject_cast<TStatusBar*>(object))
    return new QAccessibleWidget(bar, QAccessible::StatusBar);
  return nullptr;
}

}  // namespace

void installAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(roleFactory);
    return true;
  }();
  (void)installed;
}

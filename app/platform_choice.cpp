#include "platform_choice.h"

#include <QtGlobal>

QByteArray chosenPlatform(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay,
                          const QByteArray& display) {
  if (!qpaPlatform.isEmpty()) return {};
  if (waylandDisplay.isEmpty() || display.isEmpty()) return {};
  return QByteArrayLiteral("xcb");
}

void choosePlatform() {
  const QByteArray platform =
      chosenPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
}

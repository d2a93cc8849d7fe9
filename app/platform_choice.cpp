#include "platform_choice.h"

#include <QtGlobal>

#ifndef _WIN32
#include <xcb/xcb.h>

#include <cstdlib>

#include "reporter.h"
#endif

QByteArray chosenPlatform(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay,
                          const QByteArray& display) {
  if (!qpaPlatform.isEmpty()) return {};
  if (waylandDisplay.isEmpty() || display.isEmpty()) return {};
  return QByteArrayLiteral("xcb");
}

bool namesNoScreen([[maybe_unused]] const QByteArray& display) {
#ifdef _WIN32
  return false;
#else
  // libxcb reads the screen number into an int: past the largest int it is
  // negative, and only a number at least as large as the server's count of
  // screens is refused when Qt connects.
  char* host = nullptr;
  int number = 0;
  int screen = 0;
  const bool parsed =
      !display.isEmpty() && xcb_parse_display(display.constData(), &host, &number, &screen) != 0;
  std::free(host);
  return parsed && screen < 0;
#endif
}

void choosePlatform() {
  const QByteArray platform =
      chosenPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
#ifndef _WIN32
  // A DISPLAY that names no screen is a start-up failure of the window
  // system, reported as Qt's refused connection to a screen past the
  // server's is; Qt's xcb would crash on it.
  const QByteArray used = qgetenv("QT_QPA_PLATFORM");
  if ((used.isEmpty() || used.contains("xcb")) && namesNoScreen(qgetenv("DISPLAY")))
    endWithInitializationErrors();
#endif
}

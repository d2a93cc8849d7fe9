// shot-rows: where a screenshot of the main window shows the list's selected
// row, for the tests that drive the real program and cannot ask it.
//
// Usage: shot-rows FILE [RRGGBB]
//   prints "TOP HEIGHT" of each band of pixel rows in which most of the
//   list's width is the colour RRGGBB (default 808080, the selection of a
//   list without the focus), one band a line, top to bottom
// Exit code: 0 done (even with no band), 2 unreadable file.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

// The list's inner columns in the designed layout (left 8, width 537).
constexpr int kListLeft = 12;
constexpr int kListRight = 520;

bool isSelection(QRgb pixel, QRgb selection) {
  return qAbs(qRed(pixel) - qRed(selection)) < 24 && qAbs(qGreen(pixel) - qGreen(selection)) < 24 &&
         qAbs(qBlue(pixel) - qBlue(selection)) < 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: shot-rows FILE [RRGGBB]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return 2;
  const QColor colour(QStringLiteral("#") + QString::fromLatin1(argc == 3 ? argv[2] : "808080"));
  if (!colour.isValid()) return 2;
  const QRgb selection = colour.rgb();
  int top = -1;
  for (int y = 0; y <= image.height(); ++y) {
    int hits = 0;
    for (int x = kListLeft; y < image.height() && x < kListRight && x < image.width(); ++x)
      hits += isSelection(image.pixel(x, y), selection) ? 1 : 0;
    const bool band = hits * 2 > kListRight - kListLeft;
    if (band && top < 0) top = y;
    if (!band && top >= 0) {
      std::printf("%d %d\n", top, y - top);
      top = -1;
    }
  }
  return 0;
}

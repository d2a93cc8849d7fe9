// shot-rows: where a screenshot of the main window shows the list's selected
// row, for the tests that drive the real program and cannot ask it.
//
// Usage: shot-rows FILE
//   prints "TOP HEIGHT COLOUR" for each band of at least 5 pixel rows in
//   which most of the list's width has one colour other than white: the
//   selected row, whatever colour the platform gives a selection.
// Exit code: 0 done (even with no band), 2 unreadable file.

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <cstdio>

namespace {

// The list's inner columns in the designed layout (left 8, width 537).
constexpr int kListLeft = 12;
constexpr int kListRight = 520;

// The colour that most of row `y` of the list shows, or white.
QRgb dominantColour(const QImage& image, int y) {
  QHash<QRgb, int> counts;
  for (int x = kListLeft; x < kListRight && x < image.width(); ++x) ++counts[image.pixel(x, y)];
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() * 2 > kListRight - kListLeft) return it.key();
  return qRgb(255, 255, 255);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shot-rows FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return 2;
  const QRgb white = qRgb(255, 255, 255);
  int top = 0;
  QRgb colour = white;
  for (int y = 0; y <= image.height(); ++y) {
    const QRgb here = y < image.height() ? dominantColour(image, y) : white;
    if (here == colour) continue;
    if (colour != white && y - top >= 5)
      std::printf("%d %d %06x\n", top, y - top, colour & 0xffffff);
    top = y;
    colour = here;
  }
  return 0;
}

// header-ink: where a screenshot of the main window shows ink in the list's
// header, for the tests that drive the real program and cannot ask it which
// font its header draws with: the same captions in the same font give the
// same boxes, another font or a header that cuts them does not.
//
// Usage: header-ink FILE
//   prints "COLUMN LEFT,TOP WIDTHxHEIGHT" for each of the three captions:
//   the box of the pixels that stand out from the header's background in
//   that section (3 pixels in from its sides, the header's 16 rows above
//   the first line of the list: y 58 to 73), in window coordinates, or
//   "COLUMN none". A caption cut by the header touches its first or last row.
// Exit code: 0 done, 2 unreadable file.

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ink_extent.h"

namespace {

// The designed layout: the list at 8, 56 with a 2-pixel edge; its columns
// 100 and 220 pixels wide, the last one up to the scroll bar (17 pixels).
constexpr int kHeaderLeft = 10;
constexpr int kHeaderTop = 58;
constexpr int kColumnLeft[] = {0, 100, 320};
constexpr int kColumnWidth[] = {100, 220, 533 - 17 - 320};
// 17 pixels high; its last row is covered by the first line of the list.
constexpr int kHeaderHeight = 17;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: header-ink FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) {
    std::fprintf(stderr, "header-ink: cannot read %s\n", argv[1]);
    return 2;
  }
  for (int column = 0; column < 3; ++column) {
    const QRect section(kHeaderLeft + kColumnLeft[column] + 3, kHeaderTop, kColumnWidth[column] - 6,
                        kHeaderHeight - 1);
    const QRect ink = inkBox(image, section);
    if (ink.isEmpty())
      std::printf("%d none\n", column + 1);
    else
      std::printf("%d %d,%d %dx%d\n", column + 1, ink.left(), ink.top(), ink.width(), ink.height());
  }
  return 0;
}

/*
 * Measures text by its contrast with the background, so that a grab and a rendering can be
 * compared by size. inkBox takes the most frequent colour as background and grows a box over the
 * pixels that stand out from it. referenceText supplies a picture to measure against, and
 * sharpBlockShare judges the pixels inside such a box.
 */
#include "ink_extent.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <cstdlib>

namespace {

QRgb mostFrequentColour(const QImage& image, const QRect& region) {
  QHash<QRgb, int> counts;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb best = 0;
  int bestCount = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > bestCount) {
      best = it.key();
      bestCount = it.value();
    }
  return best;
}

}  // namespace

QRect inkBox(const QImage& image, const QRect& region) {
  // Cutting first keeps every image.pixel call in range, so a caller may pass a region far larger
  // than the image.
  const QRect area = region.intersected(image.rect());
  if (area.isEmpty()) return {};
  const int background = qGray(mostFrequentColour(image, area));
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (std::abs(qGray(image.pixel(x, y)) - background) > 64) box |= QRect(x, y, 1, 1);
  return box;
}

QImage referenceText(const QString& text, const QFont& font, qreal ratio) {
  const QFontMetrics metrics(font);
  const QSize logical(metrics.horizontalAdvance(text) + 20, metrics.height() + 10);
  QImage image(logical * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(10, 5 + metrics.ascent()), text);
  painter.end();
  image.setDevicePixelRatio(1);
  return image;
}

double sharpBlockShare(const QImage& image, const QRect& box) {
  if (box.isEmpty()) return 0;
  int blocks = 0;
  int sharp = 0;
  // Rounding down to even, 7 to 6, matches the blocks that doubling a picture produces; from an
  // odd start a block would straddle two source pixels and could look sharp.
  for (int y = box.top() & ~1; y + 1 <= box.bottom() && y + 1 < image.height(); y += 2)
    for (int x = box.left() & ~1; x + 1 <= box.right() && x + 1 < image.width(); x += 2) {
      const QRgb a = image.pixel(x, y);
      const bool uniform = image.pixel(x + 1, y) == a && image.pixel(x, y + 1) == a &&
                           image.pixel(x + 1, y + 1) == a;
      ++blocks;
      if (!uniform) ++sharp;
    }
  return blocks ? double(sharp) / blocks : 0;
}
